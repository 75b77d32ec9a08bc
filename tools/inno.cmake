# Builds installers with the real Inno Setup compilers (ISCC.exe from the npm packages that
# scripts/setup.sh puts in build-tools/innosetup-<version>/), run under Wine off Windows.
# SKINOR_ISCC builds the demo; SKINOR_HOSTS are the versions the end-to-end tests run in.

set(SKINOR_HOSTS 5.6.1 6.0.5 6.3.1 6.4.1)
foreach(host IN LISTS SKINOR_HOSTS)
  set(package innosetup)
  if(host STREQUAL "6.3.1")
    set(package innosetup-compiler)  # 6.3.1 comes from this package
  endif()
  set(SKINOR_ISCC_${host}
      "${PROJECT_SOURCE_DIR}/build-tools/innosetup-${host}/node_modules/${package}/bin/ISCC.exe")
endforeach()
set(SKINOR_ISCC "${SKINOR_ISCC_6.4.1}" CACHE FILEPATH "Inno Setup 6 command-line compiler")
set(SKINOR_PICTURES_DIR "${CMAKE_BINARY_DIR}/pictures")

if(EXISTS "${SKINOR_ISCC}")
  set(SKINOR_HAVE_ISCC ON)
else()
  set(SKINOR_HAVE_ISCC OFF)
  get_property(told GLOBAL PROPERTY SKINOR_TOLD_ISCC)
  if(NOT told)
    message(STATUS "ISCC.exe not found at ${SKINOR_ISCC}: installers are not built "
                   "(scripts/setup.sh installs it)")
    set_property(GLOBAL PROPERTY SKINOR_TOLD_ISCC ON)
  endif()
endif()

# Runs a Windows program at build time: directly on Windows, through the project's Wine
# runner elsewhere.
if(CMAKE_HOST_WIN32)
  set(SKINOR_RUN_WINDOWS "")
else()
  set(SKINOR_RUN_WINDOWS ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()

# A path as the Windows program sees it: under Wine, the Unix root is drive Z:.
function(skinor_windows_path out path)
  if(CMAKE_HOST_WIN32)
    file(TO_NATIVE_PATH "${path}" native)
  else()
    string(REPLACE "/" "\\" native "Z:${path}")
  endif()
  set(${out} "${native}" PARENT_SCOPE)
endfunction()

# skinor_installer(TARGET name SCRIPT file.iss OUTPUT dir/Name.exe [HOST version]
#                  [DEPENDS files...] [DEFINES /DName=value...])
# compiles SCRIPT with SkinorDll set to the built DLL and SkinorPictures to the generated
# pictures (the examples' own defaults are the release package's layout), and the DEFINES
# given, with the compiler of HOST (one of SKINOR_HOSTS) or SKINOR_ISCC; the target is part
# of ALL.
function(skinor_installer)
  cmake_parse_arguments(I "" "TARGET;SCRIPT;OUTPUT;HOST" "DEPENDS;DEFINES" ${ARGN})
  set(iscc "${SKINOR_ISCC}")
  if(I_HOST)
    set(iscc "${SKINOR_ISCC_${I_HOST}}")
  endif()
  get_filename_component(out_dir "${I_OUTPUT}" DIRECTORY)
  get_filename_component(out_name "${I_OUTPUT}" NAME_WE)
  skinor_windows_path(w_script "${I_SCRIPT}")
  skinor_windows_path(w_out "${out_dir}")
  skinor_windows_path(w_dll "${CMAKE_BINARY_DIR}/Skinor.dll")
  skinor_windows_path(w_pictures "${SKINOR_PICTURES_DIR}")
  add_custom_command(
    OUTPUT "${I_OUTPUT}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
    COMMAND ${SKINOR_RUN_WINDOWS} "${iscc}" /Q "/O${w_out}" "/F${out_name}"
            "/DSkinorDll=${w_dll}" "/DSkinorPictures=${w_pictures}" ${I_DEFINES} "${w_script}"
    DEPENDS "${I_SCRIPT}" "${PROJECT_SOURCE_DIR}/Skinor.iss" "${PROJECT_SOURCE_DIR}/SkinorApi.iss"
            Skinor skinor_pictures "${SKINOR_PICTURES_DIR}/.done" ${I_DEPENDS}
    COMMENT "Compiling ${out_name}.exe with Inno Setup"
    VERBATIM)
  add_custom_target(${I_TARGET} ALL DEPENDS "${I_OUTPUT}")
  add_dependencies(${I_TARGET} Skinor skinor_pictures)
endfunction()
