# The folders of src/ and, after the colon, the folders each may include,
# lowest layer first. A folder may name only folders listed above it, so the
# layers cannot form a cycle; "platform" names every platform/ folder. Each
# folder becomes the library lunavek_<folder> (slashes as underscores) that
# links exactly these, so an include that points anywhere else does not
# compile. A new folder needs a line here.
set(LUNAVEK_LAYERS
  "platform/async:"
  "platform/settings:"
  "platform/store:platform/async"
  "platform/i18n:platform/settings"
  "platform/media:platform/async"
  "platform/recognizer:platform/async,platform/i18n,platform/media"
  "platform/desktop:platform/async,platform/i18n,platform/media"
  "model:platform"
  "speech:platform"
  "capture:model,platform"
  "ui:platform"
  "recordings:ui,model,platform"
  "prompter:ui,recordings,speech,capture,model,platform"
  "workspace:ui,recordings,speech,capture,model,platform"
  "shell:workspace,prompter,ui,recordings,speech,capture,model,platform"
  "app:shell,workspace,prompter,ui,recordings,speech,capture,model,platform"
)

# Logic: these folders build without QtWidgets.
set(LUNAVEK_LOGIC_LAYERS platform/async platform/settings platform/store platform/i18n platform/media
  platform/recognizer platform/desktop model speech capture)

# The widget-free files of the screen folders, by name without extension (a
# name stands for its .h and its .cpp). Each such folder builds them as
# lunavek_<folder>_logic, which links no QtWidgets and sees of the folders
# above the logic layers only their logic files; the views are
# lunavek_<folder> on top of it. A file counts as logic when it includes,
# through the project's own headers, no QtWidgets header and nothing of ui/.
set(LUNAVEK_LOGIC_FILES_recordings
  RecordingDuration RecordingEdits RecordingFileMonitor RecordingFileSize RecordingLibraryController
  RecordingListModel RecordingPlaybackController RecordingPlaybackFailure ThumbnailCache)
set(LUNAVEK_LOGIC_FILES_prompter
  PreparationModel PresentedValue PrompterSessionModel PrompterSessionChrome PrompterSessionPhases
  PrompterSessionSaving PrompterSessionScrolling PrompterSessionStartup PrompterSessionStatus
  PrompterSessionVoice SessionClock SessionServiceAdapters SessionServices SessionStatusTexts StageGeometry
  StageGesture VantoLinePositions VantoPhase)
set(LUNAVEK_LOGIC_FILES_workspace
  HomeDashboardController RecentlyDeletedController RecentlyDeletedListModel ScriptEditorController
  ScriptLibraryController ScriptListModel SettingsController)

# The third-party packages and the folders that wrap them: only those link a
# package (privately), and every other library finds its headers refused, so
# that an include of one anywhere else does not compile. src/CMakeLists.txt
# names each package's targets and headers.
set(LUNAVEK_PACKAGES
  "sqlite3:platform/store"
  "icu:platform/i18n"
  "ffmpeg:platform/media"
  "gstreamer:platform/media,platform/desktop"
  "pocketsphinx:platform/recognizer"
  "dbus:platform/desktop"
)
