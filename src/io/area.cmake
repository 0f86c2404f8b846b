# The load path: the file digests of an open use the SHA-256 of OpenSSL's crypto library.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(vorn_viewer PUBLIC OpenSSL::Crypto)
