<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>视频无法写入：它的位置上已有一个不是普通文件的项目。</source>
        <translation>The movie couldn’t be written: something that isn’t a regular file is already in its place.</translation>
    </message>
    <message>
        <source>磁盘已满，未能存储。内容都还在：请腾出一些空间后再试。</source>
        <translation>The disk is full, so this couldn’t be saved. Nothing was lost: free up some space and try again.</translation>
    </message>
</context>
</TS>
