# The installed game works away from the checkout: `cmake --install` into a
# fresh prefix and the Debian package from `cpack`, each run headless from an
# unrelated folder, with the desktop entry, the icon and only the release
# configuration in place.
# -DBUILD=<build folder> -DSCRIPT=<headless script>
cmake_minimum_required(VERSION 3.25)
string(RANDOM LENGTH 10 tag)
set(root /tmp/skate-install-test-${tag})
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root}/elsewhere)
set(ENV{SKATE_ASSETS} "")  # only the executable's own location may find the content

function(fail why)
  file(REMOVE_RECURSE ${root})
  message(FATAL_ERROR "${why}")
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${root}/elsewhere)
  if(NOT rc EQUAL 0)
    fail("${ARGN} exited with ${rc}\n${out}\n${err}")
  endif()
  set(last_out "${out}" PARENT_SCOPE)
endfunction()

# A usr-like tree: the game starts from another folder and plays the script.
function(check_tree prefix what)
  foreach(f bin/skate lib/skate/libqoservices.so share/skate/assets/Config/default.json share/skate/assets/Localization/en.json
            share/applications/skate.desktop share/icons/hicolor/256x256/apps/skate.png)
    if(NOT EXISTS ${prefix}/${f})
      fail("${what}: ${f} is missing")
    endif()
  endforeach()
  if(EXISTS ${prefix}/share/skate/assets/Config/development.json)
    fail("${what}: the development configuration is installed")
  endif()
  file(READ ${prefix}/share/icons/hicolor/256x256/apps/skate.png signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    fail("${what}: the icon is not a PNG")
  endif()
  file(STRINGS ${prefix}/share/applications/skate.desktop desktop)
  if(NOT "Exec=skate" IN_LIST desktop OR NOT "Icon=skate" IN_LIST desktop)
    fail("${what}: the desktop entry does not start the game with its icon:\n${desktop}")
  endif()
  run(${prefix}/bin/skate --headless --script ${SCRIPT} --data-dir ${root}/data-${what})
  if(NOT EXISTS ${root}/data-${what}/logs/skate.log)
    fail("${what}: the game wrote no log in its data folder")
  endif()
  # The services module is found in the tree's lib/skate.
  file(READ ${root}/data-${what}/logs/skate.log log)
  if(log MATCHES "cannot be loaded")
    fail("${what}: the installed game did not load its services module")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${root}/prefix)
check_tree(${root}/prefix install)

run(cpack -G DEB -B ${root}/package --config ${BUILD}/CPackConfig.cmake)
file(GLOB debs ${root}/package/*.deb)
list(LENGTH debs n)
if(NOT n EQUAL 1)
  fail("cpack made ${n} Debian packages")
endif()
run(dpkg-deb -f ${debs} Package Depends)
if(NOT last_out MATCHES "Package: skate" OR NOT last_out MATCHES "fonts-dejavu-core" OR NOT last_out MATCHES "libsdl2")
  fail("package fields:\n${last_out}")
endif()
run(dpkg-deb -x ${debs} ${root}/unpacked)
check_tree(${root}/unpacked/usr package)

file(REMOVE_RECURSE ${root})
