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
    <message>
        <source>资料库正被另一个程序占用。内容都还在：请稍后再试。</source>
        <translation>The library is in use by another program. Nothing was lost: try again in a moment.</translation>
    </message>
    <message>
        <source>资料库是只读的，无法写入。请检查它所在文件夹的权限。</source>
        <translation>The library is read-only, so nothing can be written to it. Check the permissions of the folder it is in.</translation>
    </message>
    <message>
        <source>读写资料库时磁盘出错。请检查磁盘后再试。</source>
        <translation>The disk failed while the library was read or written. Check the disk and try again.</translation>
    </message>
    <message>
        <source>资料库文件已损坏，无法读写。</source>
        <translation>The library file is damaged and can’t be read or written.</translation>
    </message>
    <message>
        <source>这项更改不符合资料库的规则，未能存储。</source>
        <translation>This change breaks one of the library’s rules, so it couldn’t be saved.</translation>
    </message>
    <message>
        <source>这一项已不在资料库中，可能已在另一个 Lunavek 中被删除。</source>
        <translation>This item is no longer in the library; it may have been deleted in another copy of Lunavek.</translation>
    </message>
    <message>
        <source>资料库出错，未能完成这项操作。</source>
        <translation>Something went wrong with the library, so this couldn’t be done.</translation>
    </message>
</context>
</TS>
