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
  "speech:model,platform"
  "capture:model,platform"
  "ui:model,platform"
  "recordings:ui,capture,model,platform"
  "prompter:ui,recordings,speech,capture,model,platform"
  "workspace:prompter,ui,recordings,speech,capture,model,platform"
  "shell:workspace,prompter,ui,recordings,speech,capture,model,platform"
  "app:shell,workspace,prompter,ui,recordings,speech,capture,model,platform"
)

# Logic: these folders build without QtWidgets.
set(LUNAVEK_LOGIC_LAYERS platform/async platform/settings platform/store platform/i18n platform/media
  platform/recognizer platform/desktop model speech capture)
