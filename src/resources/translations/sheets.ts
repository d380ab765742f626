<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>提词显示</source>
        <translation>Prompter Display</translation>
    </message>
    <message>
        <source>文字显示</source>
        <translation>Text Display</translation>
    </message>
    <message>
        <source>阅读位置</source>
        <translation>Reading Position</translation>
    </message>
    <message>
        <source>距顶部 %lld%%</source>
        <translation>%lld%% from Top</translation>
    </message>
    <message>
        <source>更靠上</source>
        <translation>Higher</translation>
    </message>
    <message>
        <source>更靠下</source>
        <translation>Lower</translation>
    </message>
    <message>
        <source>恢复推荐位置</source>
        <translation>Restore Recommended Position</translation>
    </message>
    <message>
        <source>滚动</source>
        <translation>Scrolling</translation>
    </message>
    <message>
        <source>跟读模式</source>
        <translation>Follow Mode</translation>
    </message>
    <message>
        <source>切换到匀速滚动</source>
        <translation>Switch to Steady Scrolling</translation>
    </message>
    <message>
        <source>录制已完成</source>
        <translation>Recording Complete</translation>
    </message>
    <message>
        <source>本次提词完成</source>
        <translation>Session Complete</translation>
    </message>
    <message>
        <source>已保存到 Lunavek 视频库</source>
        <translation>Saved to the Lunavek Video Library</translation>
    </message>
    <message>
        <source>分享视频</source>
        <translation>Share Video</translation>
    </message>
    <message>
        <source>再来一条</source>
        <translation>Another Take</translation>
    </message>
    <message>
        <source>返回文稿</source>
        <translation>Back to Script</translation>
    </message>
</context>
</TS>
