<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>轻点可把提词位置定位到这里</source>
        <translation>Click to move the prompter position here</translation>
    </message>
</context>
</TS>
