<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>当前语言暂不支持设备端实时识别，已切换为匀速提词。</source>
        <translation>Live on-device recognition isn’t available for this language. Switched to fixed-speed prompting.</translation>
    </message>
    <message>
        <source>无法加载设备端语音模型，请安装后重试或改用匀速提词。</source>
        <translation>The on-device speech model couldn’t be loaded. Install it and try again, or use fixed-speed prompting.</translation>
    </message>
    <message>
        <source>当前麦克风音频格式无法用于实时识别，已切换为匀速提词。</source>
        <translation>The microphone’s audio format can’t be used for live recognition. Switched to fixed-speed prompting.</translation>
    </message>
    <message>
        <source>麦克风音频无法转换为识别格式。</source>
        <translation>Microphone audio couldn’t be converted for recognition.</translation>
    </message>
    <message>
        <source>检测到持续朗读，但识别结果长时间没有更新。</source>
        <translation>You’re still reading, but recognition hasn’t updated for a while.</translation>
    </message>
    <message>
        <source>未收到麦克风音频，请检查系统输入设备后重试。</source>
        <translation>No microphone audio is arriving. Check the system’s input device and try again.</translation>
    </message>
</context>
</TS>
