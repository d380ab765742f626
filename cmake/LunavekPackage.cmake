# The Debian package (scripts/package runs `cpack -G DEB` in the build
# folder): what `cmake --install` puts under /usr, stripped. Its
# dependencies are the libraries the program links, as dpkg-shlibdeps finds
# them, and what it loads only at run time.
set(CPACK_PACKAGE_NAME "lunavek")
set(CPACK_PACKAGE_VENDOR "The Lunavek developers")
set(CPACK_PACKAGE_CONTACT "The Lunavek developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop teleprompter that follows your voice")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "video")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Under the summary line, which CPack puts first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lunavek keeps a library of scripts, opens a prompter session on one and
scrolls it in large type on a dark stage while you read it aloud: at a
steady speed, or following your voice through speech recognition on this
machine. A session can also film the camera and record the microphone into
a movie kept in a local library of recordings. The interface is in
Simplified Chinese and English.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no linked library names them:
# - GStreamer's elements for the camera (v4l2src, jpegdec), the microphone
#   (the sound server's source), the converters and decodebin, and libav for
#   playing back the H.264 and AAC of a take;
# - the Adwaita icons the interface draws its symbols from;
# - Qt's own Chinese texts (standard buttons, the text field menu);
# - the English speech model for voice following.
# FFmpeg's libraries and Qt Multimedia with its GStreamer and FFmpeg back
# ends come with the linked libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-pulseaudio, gstreamer1.0-libav, adwaita-icon-theme, qt6-translations-l10n, pocketsphinx-en-us")
# A font for the Chinese interface, and Qt on a Wayland session without
# going through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-wayland")
include(CPack)
