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
    <message>
        <source>语音解码器不接受它的设置。</source>
        <translation>The speech decoder rejected its settings.</translation>
    </message>
    <message>
        <source>一句话识别到一半时无法更换搜索。</source>
        <translation>The search can’t change in the middle of an utterance.</translation>
    </message>
    <message>
        <source>解码器已经有文稿模型。</source>
        <translation>The decoder already has a script model.</translation>
    </message>
    <message>
        <source>无法为文稿模型创建内存文件。</source>
        <translation>No memory file could be made for the script model.</translation>
    </message>
    <message>
        <source>无法写入文稿模型。</source>
        <translation>The script model couldn’t be written.</translation>
    </message>
    <message>
        <source>无法读取文稿模型。</source>
        <translation>The script model couldn’t be read.</translation>
    </message>
    <message>
        <source>无法将文稿模型与通用语言模型合并。</source>
        <translation>The script model couldn’t be combined with the general language model.</translation>
    </message>
    <message>
        <source>无法使用文稿模型。</source>
        <translation>The script model couldn’t be used.</translation>
    </message>
    <message>
        <source>语音解码器出错。</source>
        <translation>The speech decoder failed.</translation>
    </message>
    <message>
        <source>识别器尚未准备好。</source>
        <translation>The recognizer wasn’t prepared.</translation>
    </message>
    <message>
        <source>没有适用于此语言的语音模型。</source>
        <translation>No speech model serves this language.</translation>
    </message>
    <message>
        <source>语音模型没有语言模型，文稿中也没有它认识的词。</source>
        <translation>The speech model has no language model, and the script has no word it knows.</translation>
    </message>
    <message>
        <source>识别器无法解码这种格式的音频。</source>
        <translation>The recognizer can’t decode audio in this format.</translation>
    </message>
    <message>
        <source>送达识别器的音频格式有误。</source>
        <translation>Audio reached the recognizer in another format.</translation>
    </message>
    <message>
        <source>没有音频流。</source>
        <translation>No audio stream.</translation>
    </message>
</context>
</TS>
