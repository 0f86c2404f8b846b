# The toolbar icons of the drawing area are drawn from SVG texts.
find_package(Qt6 6.4 REQUIRED COMPONENTS Svg)
target_link_libraries(vorn_previewer PUBLIC Qt6::Svg)
