<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>结束本次提词？</source>
        <translation>End this session?</translation>
    </message>
    <message>
        <source>录制会先结束并保存，保存完成后才能返回。</source>
        <translation>The recording will be stopped and saved first. You can go back once it’s saved.</translation>
    </message>
    <message>
        <source>结束后将返回预览，你可以随时重新开始。</source>
        <translation>You’ll go back to the preview and can start again at any time.</translation>
    </message>
    <message>
        <source>结束并保存</source>
        <translation>End and Save</translation>
    </message>
    <message>
        <source>结束提词</source>
        <translation>End Session</translation>
    </message>
    <message>
        <source>取消并返回</source>
        <translation>Cancel and Return</translation>
    </message>
    <message>
        <source>继续提词</source>
        <translation>Keep Reading</translation>
    </message>
    <message>
        <source>相机尚未开始写入视频，请重新尝试。</source>
        <translation>The camera hasn’t started writing video yet. Please try again.</translation>
    </message>
    <message>
        <source>摄像头启动超时，请重试。</source>
        <translation>The camera took too long to start. Please try again.</translation>
    </message>
    <message>
        <source>摄像头重启失败。</source>
        <translation>The camera couldn’t restart.</translation>
    </message>
    <message>
        <source>摄像头未能开始录像，请重试。</source>
        <translation>The camera couldn’t start recording. Please try again.</translation>
    </message>
    <message>
        <source>语音识别已停止：%@</source>
        <translation>Speech recognition stopped: %@</translation>
    </message>
    <message>
        <source>视频文件已保存，但未能加入视频库：</source>
        <translation>The video file was saved, but it couldn’t be added to the library: </translation>
    </message>
    <message>
        <source>语音识别未启动</source>
        <translation>Speech recognition hasn’t started</translation>
    </message>
    <message>
        <source>正在准备语音识别…</source>
        <translation>Preparing speech recognition…</translation>
    </message>
    <message>
        <source>正在下载设备端语音模型…</source>
        <translation>Downloading the on-device speech model…</translation>
    </message>
    <message>
        <source>正在识别朗读内容</source>
        <translation>Recognizing what you read</translation>
    </message>
    <message>
        <source>正在收音，等待朗读</source>
        <translation>Listening, waiting for you to read</translation>
    </message>
    <message>
        <source>等待麦克风音频</source>
        <translation>Waiting for microphone audio</translation>
    </message>
    <message>
        <source>正在恢复设备端识别…</source>
        <translation>Restoring on-device recognition…</translation>
    </message>
</context>
</TS>
