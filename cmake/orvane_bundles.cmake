# The programs' bundle folders: <Name>.app/Contents/{MacOS/<program>,Resources/,Info.plist}.
# Found here, before any folder: resource builders write into the input method's
# Resources, and tools, tests and benchmarks default to it.
set(ORVANE_BUILD_NUMBER "1" CACHE STRING "CFBundleVersion of the built bundles")
set(ORVANE_IME_BUNDLE_DIR ${CMAKE_BINARY_DIR}/macos/DizadUzazar/VernioInputMethod.app)
set(ORVANE_IME_RESOURCES_DIR ${ORVANE_IME_BUNDLE_DIR}/Contents/Resources)
# The host program's bundle; the application library reads its assets from
# Contents/Resources (the prediction table among them).
set(ORVANE_HOST_BUNDLE_DIR ${CMAKE_BINARY_DIR}/macos/Runner/Orvane.app)
set(ORVANE_HOST_RESOURCES_DIR ${ORVANE_HOST_BUNDLE_DIR}/Contents/Resources)
