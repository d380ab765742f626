<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message numerus="yes">
        <source>%lld 字 · %@</source>
        <translation>
            <numerusform>%lld character · %@</numerusform>
            <numerusform>%lld characters · %@</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld 字</source>
        <translation>
            <numerusform>%lld character</numerusform>
            <numerusform>%lld characters</numerusform>
        </translation>
    </message>
    <message>
        <source>正在保存…</source>
        <translation>Saving…</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>预览提词</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>编辑文稿</source>
        <translation>Edit Script</translation>
    </message>
    <message>
        <source>文稿标题</source>
        <translation>Script Title</translation>
    </message>
    <message>
        <source>在这里粘贴或输入讲稿…</source>
        <translation>Paste or type your script here…</translation>
    </message>
    <message>
        <source>讲稿正文</source>
        <translation>Script text</translation>
    </message>
    <message>
        <source>我的文稿</source>
        <translation>My Scripts</translation>
    </message>
    <message>
        <source>搜索标题或正文</source>
        <translation>Search titles or text</translation>
    </message>
    <message>
        <source>排序方式</source>
        <translation>Sort By</translation>
    </message>
    <message>
        <source>最近编辑</source>
        <translation>Last Edited</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>暂无文稿</source>
        <translation>No Scripts</translation>
    </message>
    <message>
        <source>创建一篇稿件后即可开始提词。</source>
        <translation>Create a script to start prompting.</translation>
    </message>
    <message>
        <source>文稿已移到最近删除</source>
        <translation>Script moved to Recently Deleted</translation>
    </message>
</context>
</TS>
