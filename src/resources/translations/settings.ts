<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>默认启用语音跟读</source>
        <translation>Voice Following by Default</translation>
    </message>
    <message>
        <source>开始前 3 秒倒计时</source>
        <translation>3-Second Countdown Before Starting</translation>
    </message>
    <message>
        <source>提词时保持屏幕常亮</source>
        <translation>Keep the Screen On While Prompting</translation>
    </message>
    <message>
        <source>显示阅读参考线</source>
        <translation>Show Reading Guide</translation>
    </message>
    <message>
        <source>镜像提词文字</source>
        <translation>Mirror Prompter Text</translation>
    </message>
    <message>
        <source>默认文字大小</source>
        <translation>Default Text Size</translation>
    </message>
    <message>
        <source>默认滚动速度</source>
        <translation>Default Scroll Speed</translation>
    </message>
    <message>
        <source>提词阅读位置</source>
        <translation>Reading Position While Prompting</translation>
    </message>
    <message>
        <source>录制阅读位置</source>
        <translation>Reading Position While Recording</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow System</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>相机</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>语音识别</source>
        <translation>Speech Recognition</translation>
    </message>
    <message>
        <source>默认使用方式</source>
        <translation>Default Mode</translation>
    </message>
    <message>
        <source>提词默认值</source>
        <translation>Prompter Defaults</translation>
    </message>
    <message>
        <source>仅影响之后新建的文稿；现有文稿会保留自己的设置。</source>
        <translation>Applies only to scripts you create from now on; existing scripts keep their own settings.</translation>
    </message>
    <message>
        <source>提词过程</source>
        <translation>Prompter Session</translation>
    </message>
    <message>
        <source>文字与显示</source>
        <translation>Text &amp; Display</translation>
    </message>
    <message>
        <source>录制与权限</source>
        <translation>Recording &amp; Permissions</translation>
    </message>
    <message>
        <source>相机与麦克风仅在录制或跟读时使用；语音识别在设备上运行，无需单独授权。</source>
        <translation>The camera and microphone are used only while recording or following your voice; speech recognition runs on this computer and needs no separate permission.</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Interface Language</translation>
    </message>
    <message>
        <source>视频占用空间</source>
        <translation>Space Used by Videos</translation>
    </message>
    <message>
        <source>App 不会自动上传文稿或录制结果。只有主动分享时才会离开本机。</source>
        <translation>The app never uploads scripts or recordings on its own. They leave this computer only when you share them.</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>产品</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>平台</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>永久删除？</source>
        <translation>Delete Permanently?</translation>
    </message>
    <message>
        <source>此操作无法撤销。</source>
        <translation>This can’t be undone.</translation>
    </message>
    <message>
        <source>永久删除</source>
        <translation>Delete Permanently</translation>
    </message>
    <message>
        <source>最近删除为空</source>
        <translation>Recently Deleted Is Empty</translation>
    </message>
    <message>
        <source>无法删除视频文件：%@</source>
        <translation>Couldn’t remove the video file: %@</translation>
    </message>
    <message>
        <source>最近删除</source>
        <translation>Recently Deleted</translation>
    </message>
    <message>
        <source>隐私与存储</source>
        <translation>Privacy &amp; Storage</translation>
    </message>
</context>
</TS>
