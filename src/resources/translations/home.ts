<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>最近视频</source>
        <translation>Recent Video</translation>
    </message>
    <message>
        <source>查看全部</source>
        <translation>View All</translation>
    </message>
    <message>
        <source>上次编辑</source>
        <translation>Last Edited</translation>
    </message>
    <message>
        <source>每一句，都从容。</source>
        <translation>Every line, at ease.</translation>
    </message>
    <message>
        <source>准备好，继续表达。</source>
        <translation>Ready when you are.</translation>
    </message>
    <message>
        <source>镜头面前，从容表达。</source>
        <translation>Speak with ease on camera.</translation>
    </message>
    <message>
        <source>放入文稿，按下开始。
说话的节奏，由你决定。</source>
        <translation>Add a script and press start.
You set the pace.</translation>
    </message>
    <message>
        <source>开始第一篇文稿</source>
        <translation>Start Your First Script</translation>
    </message>
    <message>
        <source>专注每一次表达</source>
        <translation>Focus on every delivery</translation>
    </message>
    <message>
        <source>文稿和视频仅保存在设备上</source>
        <translation>Scripts and videos stay on this device</translation>
    </message>
    <message>
        <source>最近编辑的文稿</source>
        <translation>Recently Edited</translation>
    </message>
    <message>
        <source>粘贴或输入内容，随后即可选择提词或边录边读。</source>
        <translation>Paste or type your text, then choose to prompt only or record while reading.</translation>
    </message>
    <message>
        <source>LUNAVEK / VELMORA</source>
        <translation>LUNAVEK / VELMORA</translation>
    </message>
</context>
</TS>
