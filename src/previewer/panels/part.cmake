# The toolbar icons of the drawing area are drawn from SVG texts.
find_package(Qt6 6.4 REQUIRED COMPONENTS Svg)
target_link_libraries(vorn_previewer PUBLIC Qt6::Svg)

# The start-up splash has a window of its own on the X display, made and run off the toolkit.
find_package(X11 REQUIRED)
target_link_libraries(vorn_previewer PRIVATE X11::X11)
# The window system's headers define macros (None, Bool, Status) that the toolkit's headers of the
# same batch would trip over: the file compiles alone.
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/qt/startup_splash.cpp" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
