# The sweep tessellator of large polygon fills (GLU's; no GL context is needed for it).
find_library(VORN_GLU_LIBRARY NAMES GLU REQUIRED)
find_path(VORN_GLU_INCLUDE_DIR GL/glu.h REQUIRED)
target_include_directories(vorn_viewer PRIVATE "${VORN_GLU_INCLUDE_DIR}")
target_link_libraries(vorn_viewer PRIVATE "${VORN_GLU_LIBRARY}")
