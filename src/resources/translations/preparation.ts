<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>开始之前</source>
        <translation>Before You Start</translation>
    </message>
    <message>
        <source>提词预览</source>
        <translation>Prompter Preview</translation>
    </message>
    <message>
        <source>暂停 / 继续</source>
        <translation>Pause / Resume</translation>
    </message>
    <message>
        <source>调整位置</source>
        <translation>Adjust Position</translation>
    </message>
    <message>
        <source>空格</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>使用方式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>只提词</source>
        <translation>Prompt Only</translation>
    </message>
    <message>
        <source>边录边读</source>
        <translation>Record While Reading</translation>
    </message>
    <message>
        <source>文字如何滚动</source>
        <translation>How the Text Scrolls</translation>
    </message>
    <message>
        <source>语音跟读</source>
        <translation>Voice Following</translation>
    </message>
    <message>
        <source>根据讲话位置滚动，停顿时保持位置</source>
        <translation>Scrolls to where you are speaking and holds still while you pause</translation>
    </message>
    <message>
        <source>识别语言</source>
        <translation>Recognition Language</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>文稿内容看起来是%@，与所选识别语言不一致，跟读可能无法定位。</source>
        <translation>The script looks like %@, which doesn’t match the selected recognition language. Voice following may lose its place.</translation>
    </message>
    <message>
        <source>语音跟读将根据文稿内容识别为：%@</source>
        <translation>Voice following will recognize the script as: %@</translation>
    </message>
    <message>
        <source>语音跟读按%@识别</source>
        <translation>Voice following listens for %@</translation>
    </message>
    <message>
        <source>滚动速度</source>
        <translation>Scroll Speed</translation>
    </message>
    <message>
        <source>文字大小</source>
        <translation>Text Size</translation>
    </message>
    <message>
        <source>部分功能权限未开启。你可以前往系统设置授权，或返回选择不需要该权限的模式。</source>
        <translation>Some permissions are turned off. You can allow them in the system settings, or go back and choose a mode that doesn’t need them.</translation>
    </message>
    <message>
        <source>开始提词</source>
        <translation>Start Prompting</translation>
    </message>
    <message>
        <source>进入录制</source>
        <translation>Start Recording</translation>
    </message>
</context>
</TS>
