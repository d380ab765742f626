<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>视频文件未能完整写入。</source>
        <translation>The movie file couldn’t be written completely.</translation>
    </message>
</context>
</TS>
