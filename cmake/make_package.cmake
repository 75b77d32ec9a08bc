# Run by the skinor_package target (cmake -P): lays the package out in BUILD/package/NAME/ and
# zips it into BUILD/NAME.zip. The examples' pictures go to examples/pictures/.
set(stage ${BUILD}/package)
set(top ${stage}/${NAME})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${top}/examples/pictures ${top}/tools)
file(COPY ${DLL} ${SOURCE}/Skinor.iss ${SOURCE}/SkinorApi.iss ${SOURCE}/CHANGELOG.md
  DESTINATION ${top})
file(COPY ${STRIPS} DESTINATION ${top}/tools)
file(COPY_FILE ${BUILD}/package-README.md ${top}/README.md)
# The docs for authors: the maintainers' two describe the source tree, which is not packed.
if(EXISTS ${SOURCE}/docs)
  file(COPY ${SOURCE}/docs DESTINATION ${top}
    PATTERN design.md EXCLUDE PATTERN testing.md EXCLUDE)
endif()
file(GLOB examples ${SOURCE}/examples/*)
file(COPY ${examples} DESTINATION ${top}/examples)
# The generated pictures, without the test suite's own.
file(GLOB pictures ${PICTURES}/*.png)
list(FILTER pictures EXCLUDE REGEX "/e2e_[^/]*$")
file(COPY ${pictures} DESTINATION ${top}/examples/pictures)
file(REMOVE ${BUILD}/${NAME}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${BUILD}/${NAME}.zip --format=zip ${NAME}
  WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${BUILD}/${NAME}.zip")
endif()
