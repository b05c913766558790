# Flags shared by every target of the project: link `quildor_options` to get them.
add_library(quildor_options INTERFACE)
target_compile_options(quildor_options INTERFACE -Wall -Wextra -Wpedantic)
if(QUILDOR_WERROR)
  target_compile_options(quildor_options INTERFACE -Werror)
endif()
if(QUILDOR_SANITIZE AND QUILDOR_TSAN)
  message(FATAL_ERROR "QUILDOR_SANITIZE and QUILDOR_TSAN cannot be combined: build them in two folders")
endif()
if(QUILDOR_SANITIZE)
  target_compile_options(quildor_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                                   -fno-omit-frame-pointer)
  target_link_options(quildor_options INTERFACE -fsanitize=address,undefined)
endif()
if(QUILDOR_TSAN)
  target_compile_options(quildor_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  # For the few tests that pace themselves against a real-time server.
  target_compile_definitions(quildor_options INTERFACE QUILDOR_TSAN)
  # g++ warns that stand-alone fences (Boost uses a few) are not modelled; the atomics are.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(quildor_options INTERFACE -Wno-tsan)
  endif()
  target_link_options(quildor_options INTERFACE -fsanitize=thread)
endif()
if(QUILDOR_SANITIZE OR QUILDOR_TSAN)
  # The standard library's own checks: an index past a std::array inside a struct stays within the
  # struct, where the sanitizers see nothing wrong.
  target_compile_definitions(quildor_options INTERFACE _GLIBCXX_ASSERTIONS)
endif()
target_include_directories(quildor_options INTERFACE ${PROJECT_SOURCE_DIR})

# quildor_add_tests(<name> LABEL <label> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per subsystem folder, each test registered with CTest under the label.
# quildor_glob_library(<name> [LIBS <targets...>] [PRIVATE_LIBS <targets...>])
# A library of every .cpp in the calling folder, so that files join the build without editing
# shared lists. A folder with no sources yet gives an INTERFACE library of the same name.
# LIBS are what the folder's headers expose; PRIVATE_LIBS only its sources use (third-party
# libraries that no header of the folder includes).
function(quildor_glob_library name)
  cmake_parse_arguments(L "" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} ${sources})
    target_link_libraries(${name} PUBLIC quildor_options ${L_LIBS})
    if(L_PRIVATE_LIBS)
      target_link_libraries(${name} PRIVATE ${L_PRIVATE_LIBS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE quildor_options ${L_LIBS})
  endif()
endfunction()

if(QUILDOR_SIM_ONLY)
  return()
endif()
include(GoogleTest)
find_package(GTest REQUIRED)
function(quildor_add_tests name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The shared main (tests/support) fails any test that leaves process-wide state changed.
  target_link_libraries(${name} PRIVATE quildor_options ${T_LIBS} quildor_test_main)
  # Everything runs headless: no window system, no sound card.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# quildor_glob_tests(<name> LABEL <label> [LIBS <targets...>])
# A test executable of every *Test.cpp in the calling folder (nothing when there is none yet).
function(quildor_glob_tests name)
  cmake_parse_arguments(T "" "LABEL" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  if(sources)
    quildor_add_tests(${name} LABEL ${T_LABEL} SOURCES ${sources} LIBS ${T_LIBS})
  endif()
endfunction()
