# The WebAssembly build (Emscripten): the libraries the desktop finds with find_package come from
# elsewhere here. glm, nlohmann/json and stb are Debian's header-only packages, seen through a
# folder of links so the host's /usr/include never enters the wasm compile; Bullet and SQLite
# are the wasm builds tools/install-web-deps makes from Debian's sources of the desktop's versions.
set(BRIGHTFOLD_WASM_CACHE "$ENV{BRIGHTFOLD_WASM_CACHE}" CACHE PATH "Folder of the wasm Bullet and SQLite builds")
if(NOT BRIGHTFOLD_WASM_CACHE)
  if(EXISTS /var/cache/brightfold/wasm)
    set(BRIGHTFOLD_WASM_CACHE /var/cache/brightfold/wasm CACHE PATH "" FORCE)
  else()
    set(BRIGHTFOLD_WASM_CACHE "$ENV{HOME}/.cache/brightfold/wasm" CACHE PATH "" FORCE)
  endif()
endif()

function(brightfold_wasm_library out pattern)
  file(GLOB dirs LIST_DIRECTORIES true "${BRIGHTFOLD_WASM_CACHE}/${pattern}")
  set(found "")
  foreach(d ${dirs})
    if(EXISTS "${d}/.done")
      set(found "${d}")
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "no wasm build of ${pattern} in ${BRIGHTFOLD_WASM_CACHE}: run tools/install-web-deps")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The versions the desktop links, so the two builds run the same library code.
execute_process(COMMAND dpkg-query -W -f=\${Version} libbullet-dev OUTPUT_VARIABLE bullet_version)
execute_process(COMMAND dpkg-query -W -f=\${Version} libsqlite3-dev OUTPUT_VARIABLE sqlite_version)
execute_process(COMMAND dpkg-query -W -f=\${Version} emscripten OUTPUT_VARIABLE em_version)
brightfold_wasm_library(BULLET_ROOT "bullet-${bullet_version}-em${em_version}")
brightfold_wasm_library(SQLITE_ROOT "sqlite-${sqlite_version}-em${em_version}")

set(header_links "${PROJECT_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${header_links}")
foreach(dir glm nlohmann)
  if(NOT EXISTS "${header_links}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${header_links}/${dir}" SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${header_links}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${header_links}")
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${SQLITE_ROOT}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${SQLITE_ROOT}/include")
set(BULLET_INCLUDE_DIRS "${BULLET_ROOT}/include/bullet")
set(BULLET_LIBRARIES "${BULLET_ROOT}/lib/libBulletDynamics.a" "${BULLET_ROOT}/lib/libBulletCollision.a"
  "${BULLET_ROOT}/lib/libLinearMath.a")
add_library(Threads::Threads INTERFACE IMPORTED)

# Emscripten's JavaScript tools need Debian's node modules; a Node.js from elsewhere finds them
# only through NODE_PATH, so every compile and link gets it, however the build is started.
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

# C++ exceptions are caught (the engine guards every hook); memory grows as the game needs.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# GoogleTest from Debian's sources, compiled for wasm (its own GTest:: aliases).
if(BRIGHTFOLD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()

# Tests run under node; its built-in fetch would make Emscripten's loader fetch the .wasm by a
# file path, which node's fetch refuses.
find_program(BRIGHTFOLD_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${BRIGHTFOLD_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)

# clang 14 with libc++ 13: coroutines come through <experimental/coroutine> (see
# engine/compat/std_compat.h), which clang 14 marks as going away in clang 15; and clang's
# -Wall names overloaded virtual functions that GCC's -Wall leaves alone.
target_compile_options(brightfold_warnings INTERFACE -Wno-deprecated-experimental-coroutine -Wno-overloaded-virtual)
