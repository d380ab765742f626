<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>工作室</source>
        <translation>Studio</translation>
    </message>
    <message>
        <source>本机工作空间</source>
        <translation>Local workspace</translation>
    </message>
    <message>
        <source>新建文稿</source>
        <translation>New Script</translation>
    </message>
    <message>
        <source>新建文稿 (Ctrl+N)</source>
        <translation>New Script (Ctrl+N)</translation>
    </message>
    <message>
        <source>保存文稿</source>
        <translation>Save Script</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>前往</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>View</translation>
    </message>
    <message>
        <source>进入全屏幕</source>
        <translation>Enter Full Screen</translation>
    </message>
    <message>
        <source>退出全屏幕</source>
        <translation>Exit Full Screen</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>提词</source>
        <translation>Prompter</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>End</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>操作失败</source>
        <translation>Operation Failed</translation>
    </message>
    <message>
        <source>好</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>需要系统权限</source>
        <translation>System Permission Needed</translation>
    </message>
    <message>
        <source>打开系统设置</source>
        <translation>Open System Settings</translation>
    </message>
    <message>
        <source>设备端识别，无需额外授权</source>
        <translation>Recognised on this device, no permission needed</translation>
    </message>
    <message>
        <source>使用时询问</source>
        <translation>Asked when first used</translation>
    </message>
    <message>
        <source>未允许</source>
        <translation>Not allowed</translation>
    </message>
    <message>
        <source>已允许</source>
        <translation>Allowed</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
</context>
</TS>
