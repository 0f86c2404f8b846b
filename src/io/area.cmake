# The load path: the file digests of an open use the SHA-256 of OpenSSL's crypto library.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(vorn_viewer PUBLIC OpenSSL::Crypto)

# The file dialogs and error boxes over the GUI toolkit (open, save with its DWG notice): the
# library vorn_io_qt, which the application links.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
file(GLOB vorn_io_qt_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/qt/*.cpp")
add_library(vorn_io_qt ${vorn_library_kind} ${vorn_io_qt_sources})
target_link_libraries(vorn_io_qt PUBLIC vorn_viewer Qt6::Widgets)
if(VORN_TESTS)
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/dialogs" vorn_viewer vorn_io_qt Qt6::Widgets)
  # Saves every test drawing and has ezdxf audit the files, and kills saving programs that each read
  # their drawing first: one of the longest programs, started early so that it does not run alone at
  # the end of a run.
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/save_drawings" vorn_viewer COST 25)
endif()
