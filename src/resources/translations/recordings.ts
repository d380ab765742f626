<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Lunavek</name>
    <message>
        <source>视频文件不存在或无法读取。</source>
        <translation>The video file is missing or can’t be read.</translation>
    </message>
    <message>
        <source>视频文件无法播放或没有有效画面。</source>
        <translation>The video file can’t be played or has no picture.</translation>
    </message>
    <message>
        <source>视频播放失败，请重试。</source>
        <translation>The video couldn’t be played. Please try again.</translation>
    </message>
    <message>
        <source>无法播放视频</source>
        <translation>Can’t Play Video</translation>
    </message>
    <message>
        <source>重试播放</source>
        <translation>Try Again</translation>
    </message>
    <message>
        <source>正在加载视频…</source>
        <translation>Loading video…</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>全屏播放</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>未命名视频</source>
        <translation>Untitled Recording</translation>
    </message>
    <message>
        <source>文件缺失</source>
        <translation>File Missing</translation>
    </message>
    <message>
        <source>已保存</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>%@ · %@</source>
        <translation>%@ · %@</translation>
    </message>
    <message>
        <source>视频详情</source>
        <translation>Recording Details</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>分享或导出视频</source>
        <translation>Share or Export Video</translation>
    </message>
    <message>
        <source>复制视频文件</source>
        <translation>Copy Video File</translation>
    </message>
    <message>
        <source>用默认应用打开</source>
        <translation>Open with Default App</translation>
    </message>
    <message>
        <source>在文件管理器中显示</source>
        <translation>Show in File Manager</translation>
    </message>
    <message>
        <source>视频文件已丢失</source>
        <translation>Video File Missing</translation>
    </message>
    <message>
        <source>可能已被外部清理工具删除，可以移除此条记录。</source>
        <translation>It may have been deleted by a cleanup tool. You can remove this entry.</translation>
    </message>
    <message>
        <source>本机保存</source>
        <translation>Saved on This Computer</translation>
    </message>
    <message>
        <source>录制时间</source>
        <translation>Recorded</translation>
    </message>
    <message>
        <source>视频时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>移到最近删除</source>
        <translation>Move to Recently Deleted</translation>
    </message>
    <message>
        <source>将视频移到最近删除？</source>
        <translation>Move the recording to Recently Deleted?</translation>
    </message>
    <message>
        <source>视频文件暂时保留，可在设置的“最近删除”中恢复。</source>
        <translation>The video file is kept for now. You can restore it from “Recently Deleted” in Settings.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Couldn’t Save</translation>
    </message>
    <message>
        <source>视频标题</source>
        <translation>Recording Title</translation>
    </message>
    <message>
        <source>重命名视频</source>
        <translation>Rename Recording</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>我的视频</source>
        <translation>My Recordings</translation>
    </message>
    <message>
        <source>搜索视频标题</source>
        <translation>Search recording titles</translation>
    </message>
    <message>
        <source>视频文件已移除</source>
        <translation>Video Files Removed</translation>
    </message>
    <message>
        <source>还没有录制</source>
        <translation>No Recordings Yet</translation>
    </message>
    <message>
        <source>视频文件已在文件管理器中移除，恢复文件后会自动重新显示。</source>
        <translation>The video files were removed in the file manager. They reappear automatically once restored.</translation>
    </message>
    <message>
        <source>从一篇文稿开始，录制完成的视频会安全保存在这里。</source>
        <translation>Start from a script. Finished recordings are kept safely here.</translation>
    </message>
    <message>
        <source>去创建文稿</source>
        <translation>Go to Scripts</translation>
    </message>
    <message>
        <source>%lld 个视频文件已在文件管理器中移除</source>
        <translation>Video files removed in the file manager: %lld</translation>
    </message>
    <message>
        <source>移除失效记录</source>
        <translation>Remove Stale Entries</translation>
    </message>
    <message>
        <source>视频已移到最近删除</source>
        <translation>Recording moved to Recently Deleted</translation>
    </message>
    <message>
        <source>没有“%@”的结果</source>
        <translation>No Results for “%@”</translation>
    </message>
    <message>
        <source>请检查拼写或尝试新的搜索。</source>
        <translation>Check the spelling or try a new search.</translation>
    </message>
    <message>
        <source>%lld 字节</source>
        <translation>%lld bytes</translation>
    </message>
    <message>
        <source>无法在文件管理器中显示视频</source>
        <translation>Could Not Show the Video in the File Manager</translation>
    </message>
    <message>
        <source>无法打开视频</source>
        <translation>Could Not Open the Video</translation>
    </message>
    <message>
        <source>桌面上没有应用响应。视频文件位于：%@</source>
        <translation>No application on the desktop answered. The video file is at: %@</translation>
    </message>
</context>
</TS>
