<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>已暂停 · %@</source>
        <translation>Paused · %@</translation>
    </message>
    <message>
        <source>REC · %@</source>
        <translation>REC · %@</translation>
    </message>
    <message>
        <source>正在保存录制</source>
        <translation>Saving Recording</translation>
    </message>
    <message>
        <source>相机预览</source>
        <translation>Camera Preview</translation>
    </message>
    <message>
        <source>匀速滚动中</source>
        <translation>Scrolling at a steady speed</translation>
    </message>
    <message>
        <source>正在准备…</source>
        <translation>Preparing…</translation>
    </message>
    <message>
        <source>无法继续提词</source>
        <translation>The session can’t continue</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>REC %@</source>
        <translation>REC %@</translation>
    </message>
    <message>
        <source>语音跟随</source>
        <translation>Voice Follow</translation>
    </message>
    <message>
        <source>匀速 %lld pt/s</source>
        <translation>Steady %lld pt/s</translation>
    </message>
    <message>
        <source>%lld/%lld 句</source>
        <translation>%lld/%lld lines</translation>
    </message>
    <message>
        <source>%lld</source>
        <translation>%lld</translation>
    </message>
    <message>
        <source>调整状态，准备开始</source>
        <translation>Get ready to begin</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>正在保存视频…</source>
        <translation>Saving video…</translation>
    </message>
    <message>
        <source>改用匀速提词</source>
        <translation>Use Steady Scrolling</translation>
    </message>
    <message>
        <source>重试保存到视频库</source>
        <translation>Retry Saving to Library</translation>
    </message>
    <message>
        <source>分享或保存视频</source>
        <translation>Share or Save Video</translation>
    </message>
    <message>
        <source>录制尚未成功启动，不能假装正在录制。</source>
        <translation>Recording never started, so the session can’t pretend to be recording.</translation>
    </message>
    <message>
        <source>返回预览</source>
        <translation>Back to Preview</translation>
    </message>
    <message>
        <source>放弃此视频并返回</source>
        <translation>Discard Video and Go Back</translation>
    </message>
    <message>
        <source>打开提词显示设置</source>
        <translation>Open prompter display settings</translation>
    </message>
    <message>
        <source>回到文稿开头</source>
        <translation>Back to the beginning</translation>
    </message>
    <message>
        <source>降低滚动速度</source>
        <translation>Decrease scrolling speed</translation>
    </message>
    <message>
        <source>提高滚动速度</source>
        <translation>Increase scrolling speed</translation>
    </message>
    <message>
        <source>缩小文字</source>
        <translation>Smaller text</translation>
    </message>
    <message>
        <source>放大文字</source>
        <translation>Larger text</translation>
    </message>
    <message>
        <source>A−</source>
        <translation>A−</translation>
    </message>
    <message>
        <source>A+</source>
        <translation>A+</translation>
    </message>
    <message>
        <source>重试语音跟读</source>
        <translation>Retry Voice Follow</translation>
    </message>
    <message>
        <source>麦克风输入电平</source>
        <translation>Microphone input level</translation>
    </message>
    <message>
        <source>已识别：%@</source>
        <translation>Recognized: %@</translation>
    </message>
</context>
</TS>
