<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>相机权限未开启，请在设置中授权或切换到只提词。</source>
        <translation>Camera access is off. Allow it in the system settings, or switch to prompting only.</translation>
    </message>
    <message>
        <source>麦克风权限未开启，无法录制有声视频。</source>
        <translation>Microphone access is off, so a video with sound can’t be recorded.</translation>
    </message>
    <message>
        <source>无法找到可用的前置摄像头或麦克风。</source>
        <translation>No usable front camera or microphone was found.</translation>
    </message>
    <message>
        <source>相机启动失败，请关闭占用相机的其他应用后重试。</source>
        <translation>The camera couldn’t start. Close any other app that’s using the camera and try again.</translation>
    </message>
    <message>
        <source>录制结束，但未生成可用视频文件。</source>
        <translation>Recording ended, but no usable video file was produced.</translation>
    </message>
    <message>
        <source>视频保存失败：</source>
        <translation>Couldn’t save the video: </translation>
    </message>
</context>
</TS>
