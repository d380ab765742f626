<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>视频无法写入：它的位置上已有一个不是普通文件的项目。</source>
        <translation>The movie couldn’t be written: something that isn’t a regular file is already in its place.</translation>
    </message>
</context>
</TS>
