# The browser build: WebAssembly and WebGL 2 through emscripten. SDL2, Bullet and GoogleTest are
# built for it by scripts/install-web-deps into build/web-deps/prefix; the header-only libraries
# are Debian's own, seen through links in that prefix.
set(LEGION_WEB_DEPS "${CMAKE_CURRENT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "SDL2, Bullet and GoogleTest built for WebAssembly")
if(NOT EXISTS "${LEGION_WEB_DEPS}/built.stamp")
  message(FATAL_ERROR "${LEGION_WEB_DEPS} has no libraries built for WebAssembly; run scripts/install-web-deps")
endif()

# Node's programs read the repository's assets and Debian's font where they are. The page packs
# the assets at /assets (it passes --assets /assets) and the font at its own path.

# C++ exceptions as WebAssembly's own, everywhere our code or the command-line parser throws.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

function(legion_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
endfunction()

set(web_include "${LEGION_WEB_DEPS}/include")
set(web_lib "${LEGION_WEB_DEPS}/lib")
legion_web_library(glm::glm INCLUDES "${LEGION_WEB_DEPS}/headers")
legion_web_library(nlohmann_json::nlohmann_json INCLUDES "${LEGION_WEB_DEPS}/headers")
legion_web_library(CLI11::CLI11 INCLUDES "${LEGION_WEB_DEPS}/headers")
legion_web_library(Threads::Threads)
legion_web_library(PkgConfig::EPOXY)
legion_web_library(PkgConfig::BULLET INCLUDES "${web_include}/bullet"
  LIBS "${web_lib}/libBulletDynamics.a;${web_lib}/libBulletCollision.a;${web_lib}/libLinearMath.a")
legion_web_library(PkgConfig::SDL2 INCLUDES "${web_include};${web_include}/SDL2" LIBS "${web_lib}/libSDL2.a")
legion_web_library(GTest::gtest INCLUDES "${web_include}" LIBS "${web_lib}/libgtest.a")
legion_web_library(GTest::gmock INCLUDES "${web_include}" LIBS "${web_lib}/libgmock.a")
legion_web_library(GTest::gtest_main LIBS "${web_lib}/libgtest_main.a")

# Called once every object library exists: the page, and the two programs node runs.
function(legion_web_targets)
  # The page: the animation-frame driver, WebGL 2, the assets and the font packed beside it,
  # settings in IndexedDB.
  set_target_properties(legion PROPERTIES SUFFIX ".js")
  target_link_options(legion PRIVATE -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=FS,callMain,UTF8ToString -sINVOKE_RUN=0
    # SDL's Web Audio code calls these from its inline script (a file, as their names begin with $).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/cmake/web-library-functions.json"
    "--preload-file=${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets"
    "--preload-file=${LEGION_FONT_DIR}/DejaVuSans-Bold.ttf@${LEGION_FONT_DIR}/DejaVuSans-Bold.ttf"
    "--exclude-file=*.xcf")

  # The same game without a window, for node: bots, replays and reports on the real file system.
  add_executable(legion_node src/app/main.cpp ${LEGION_ALL_OBJECTS})
  target_link_libraries(legion_node PRIVATE ${LEGION_LINK_LIBS})
  target_compile_definitions(legion_node PRIVATE LEGION_NODE=1)
  target_link_options(legion_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sMAX_WEBGL_VERSION=2 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=1)
  legion_warnings(legion_node)

  # The unit suite, but for what needs a window, a delivery thread and a loopback server, or the
  # native executable, the installed layout it finds its assets from, or the offline model importer.
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS tests/*.cpp)
  list(FILTER test_sources EXCLUDE REGEX ".*/(offscreen_smoke_test|analytics_client_test|service_keys_test|loopback_http_server|command_line_test|asset_location_test|gltf_import_test)\\.cpp$")
  add_executable(legion_tests ${test_sources} ${LEGION_ALL_OBJECTS})
  target_include_directories(legion_tests PRIVATE tests)
  target_link_libraries(legion_tests PRIVATE ${LEGION_LINK_LIBS} legion_art GTest::gtest GTest::gmock GTest::gtest_main)
  target_link_options(legion_tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sMAX_WEBGL_VERSION=2 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=128MB -sEXIT_RUNTIME=1)
  legion_warnings(legion_tests)
endfunction()
