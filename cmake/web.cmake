# The browser build (emcmake cmake): the libraries the desktop build finds on the system come
# here from the machine's cache that scripts/web-deps.sh fills from Debian's sources, and
# header-only libraries from the system's include folder, each through a folder of its own so
# that no desktop C library header reaches the browser's compiler. The same target names as the
# desktop build are defined, so the layers link as they do there.
set(CROWDRUNNER_WEB_CACHE "/var/cache/crowdrunner-web" CACHE PATH
    "Libraries built for the browser by scripts/web-deps.sh")
set(web_cache ${CROWDRUNNER_WEB_CACHE})

function(crowdrunner_web_find_one out pattern)
  file(GLOB found LIST_DIRECTORIES true ${pattern})
  list(SORT found)
  list(LENGTH found count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${pattern} is missing: run scripts/web-deps.sh first")
  endif()
  list(GET found -1 last)
  set(${out} ${last} PARENT_SCOPE)
endfunction()

crowdrunner_web_find_one(web_sdl2 ${web_cache}/sdl2-*[0-9])
crowdrunner_web_find_one(web_bullet ${web_cache}/bullet-*[0-9])
crowdrunner_web_find_one(web_imgui ${web_cache}/src/imgui-*)
crowdrunner_web_find_one(web_pugixml ${web_cache}/src/pugixml-*)
crowdrunner_web_find_one(web_sqlite ${web_cache}/src/sqlite3-*)

# Header-only libraries from the system, each linked into a folder of its own.
set(web_headers ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir fmt glm nlohmann tweeny stb)
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()

add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE ${web_headers})

add_library(fmt::fmt INTERFACE IMPORTED)
target_link_libraries(fmt::fmt INTERFACE web_headers)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
foreach(name glm::glm nlohmann_json::nlohmann_json)
  add_library(${name} INTERFACE IMPORTED)
  target_link_libraries(${name} INTERFACE web_headers)
endforeach()
set(TWEENY_INCLUDE_DIR ${web_headers})

add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE ${web_headers}/stb)

# No threads in the page: the thread pool runs its work between frames.
add_library(Threads::Threads INTERFACE IMPORTED)
# The browser's own fetch, random source and WebGL take the place of these.
foreach(name CURL::libcurl PkgConfig::UUID OpenGL::GL PkgConfig::EPOXY)
  add_library(${name} INTERFACE IMPORTED)
endforeach()

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${web_sdl2}/lib/libSDL2.a
                      INTERFACE_INCLUDE_DIRECTORIES ${web_sdl2}/include/SDL2)

set(BULLET_INCLUDE_DIRS ${web_bullet}/include/bullet)
set(BULLET_LIBRARIES ${web_bullet}/lib/libBulletDynamics.a ${web_bullet}/lib/libBulletCollision.a
    ${web_bullet}/lib/libLinearMath.a)

add_library(web_pugixml STATIC ${web_pugixml}/src/pugixml.cpp)
target_include_directories(web_pugixml SYSTEM PUBLIC ${web_pugixml}/src)
add_library(pugixml::pugixml ALIAS web_pugixml)

add_library(web_sqlite STATIC ${web_sqlite}/sqlite3.c)
set_target_properties(web_sqlite PROPERTIES LINKER_LANGUAGE C)
target_include_directories(web_sqlite SYSTEM PUBLIC ${web_sqlite})
target_compile_definitions(web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_DEFAULT_MEMSTATUS=0)
add_library(SQLite::SQLite3 ALIAS web_sqlite)

add_library(web_imgui STATIC
  ${web_imgui}/imgui.cpp ${web_imgui}/imgui_draw.cpp ${web_imgui}/imgui_tables.cpp
  ${web_imgui}/imgui_widgets.cpp ${web_imgui}/backends/imgui_impl_sdl.cpp
  ${web_imgui}/backends/imgui_impl_opengl3.cpp)
target_include_directories(web_imgui SYSTEM PUBLIC ${web_imgui} ${web_imgui}/backends)
target_compile_definitions(web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(web_imgui PRIVATE SDL2::SDL2)
add_library(PkgConfig::IMGUI ALIAS web_imgui)

# What the browser's C++ library lacks, supplied under the standard names in every file.
add_compile_options(-include ${PROJECT_SOURCE_DIR}/platform/core/web_std.h)

# The libraries' own sources are not held to the project's warning flags.
foreach(library web_sqlite web_imgui web_pugixml)
  target_compile_options(${library} PRIVATE -w)
endforeach()
