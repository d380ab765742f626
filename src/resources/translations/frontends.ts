<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>麦克风权限未开启。请在系统设置中允许 Lunavek 使用麦克风。</source>
        <translation>Microphone access is off. Allow Lunavek to use the microphone in the system settings.</translation>
    </message>
    <message>
        <source>无法启动麦克风，请检查是否被其他应用占用。</source>
        <translation>The microphone couldn’t be started. Check whether another app is using it.</translation>
    </message>
    <message>
        <source>语音识别连续恢复失败：</source>
        <translation>Speech recognition failed to recover several times in a row: </translation>
    </message>
    <message>
        <source>摄像头音频流不可用于语音跟读，视频录制保持正常。</source>
        <translation>The camera’s audio can’t be used for voice following. Video recording continues normally.</translation>
    </message>
</context>
</TS>
