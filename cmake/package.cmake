# The release package, Skinor-<version>.zip in the build folder: the DLL, the include's two
# files, the reference, the examples with their pictures, the strip tool, a read-me for
# authors and the change log.
include(${PROJECT_SOURCE_DIR}/tools/inno.cmake)

# SkinorApi.iss, which a script may include alone, carries its own copy of the version
# (CMakeLists.txt checks Skinor.iss's).
file(STRINGS ${PROJECT_SOURCE_DIR}/SkinorApi.iss api_version REGEX "^#define SkinorApiVersion ")
if(NOT api_version STREQUAL "#define SkinorApiVersion \"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "SkinorApi.iss says '${api_version}', the project is ${PROJECT_VERSION}: "
                      "set #define SkinorApiVersion \"${PROJECT_VERSION}\" in SkinorApi.iss")
endif()
set(SKINOR_PACKAGE_NAME Skinor-${PROJECT_VERSION})
set(SKINOR_PACKAGE ${CMAKE_BINARY_DIR}/${SKINOR_PACKAGE_NAME}.zip)
configure_file(${PROJECT_SOURCE_DIR}/package/README.md.in
  ${CMAKE_BINARY_DIR}/package-README.md @ONLY)
# Everything in docs/ (but the maintainers' design.md and testing.md, which make_package.cmake
# leaves out) and examples/ goes in, so the package follows new files there.
file(GLOB_RECURSE package_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/docs/* ${PROJECT_SOURCE_DIR}/examples/*)
add_custom_command(OUTPUT ${SKINOR_PACKAGE}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DBUILD=${CMAKE_BINARY_DIR}
          -DNAME=${SKINOR_PACKAGE_NAME} -DDLL=$<TARGET_FILE:Skinor>
          -DSTRIPS=$<TARGET_FILE:skinor-strips>
          -DPICTURES=${SKINOR_PICTURES_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/make_package.cmake
  DEPENDS Skinor skinor-strips ${SKINOR_PICTURES_DIR}/.done ${CMAKE_BINARY_DIR}/package-README.md
          ${PROJECT_SOURCE_DIR}/Skinor.iss ${PROJECT_SOURCE_DIR}/SkinorApi.iss
          ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          ${PROJECT_SOURCE_DIR}/cmake/make_package.cmake ${package_sources}
  COMMENT "Packing ${SKINOR_PACKAGE_NAME}.zip"
  VERBATIM)
add_custom_target(skinor_package ALL DEPENDS ${SKINOR_PACKAGE})
add_dependencies(skinor_package Skinor skinor-strips skinor_pictures)

# The package's contents and its DLL as Windows reads it; every example compiled from the
# unpacked package with a plain command line.
if(BUILD_TESTING)
  find_program(SKINOR_PYTHON python3 REQUIRED)
  set(compile_demo)
  if(SKINOR_HAVE_ISCC)
    set(compile_demo --iscc ${SKINOR_ISCC} --wine-run ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh
        --prefix ${CMAKE_BINARY_DIR}/wineprefix)
  endif()
  add_test(NAME package_tests
    COMMAND ${SKINOR_PYTHON} ${PROJECT_SOURCE_DIR}/tests/package_test.py
            --zip ${SKINOR_PACKAGE} --version ${PROJECT_VERSION} --repo ${PROJECT_SOURCE_DIR}
            ${compile_demo})
  set_tests_properties(package_tests PROPERTIES TIMEOUT 300)
endif()
