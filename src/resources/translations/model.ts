<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>未命名文稿</source>
        <translation>Untitled Script</translation>
    </message>
    <message>
        <source>添加文稿后开始提词</source>
        <translation>Add a script to start prompting</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>中文普通话</source>
        <translation>Mandarin Chinese</translation>
    </message>
</context>
</TS>
