# The Windows programs, cross-built with mingw-w64: pelloria.exe and
# corvane.dll, and, to try them under wine where no Windows engine exists, a
# stand-in engine, stand-ins of the published plug-ins and a probe app
# (tests/windows). The programs and libraries land in bin/; the try-out puts
# them into a folder of its own with data\ beside them.
set(ZARVEK_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZARVEK_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${ZARVEK_BIN_DIR})
# Plain names, as the programs look them up: corvane.dll, not libcorvane.dll.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
# Each module carries its own C++ runtime: nothing from the compiler has to be
# shipped beside the program, and none is picked up from elsewhere.
add_link_options(-static-libgcc -static-libstdc++)

function(zarvek_warnings target)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra>")
endfunction()

# The engine's client wrapper as every module links it.
file(GLOB ZARVEK_ENGINE_CLIENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/client/*.cpp)
add_subdirectory(tests/windows)
add_library(engine_client STATIC ${ZARVEK_ENGINE_CLIENT_SOURCES})
target_include_directories(engine_client PUBLIC ${CMAKE_SOURCE_DIR}/engine/include)
target_link_libraries(engine_client PUBLIC engine)
zarvek_warnings(engine_client)

add_subdirectory(corvane)
add_subdirectory(host)
