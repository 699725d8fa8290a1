# The Windows build finds nothing of the Linux system: nlohmann/json is header-only, so its
# headers are offered alone, without the rest of /usr/include.
set(KestrowJsonHeaders ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${KestrowJsonHeaders})
file(CREATE_LINK /usr/include/nlohmann ${KestrowJsonHeaders}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${KestrowJsonHeaders})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
