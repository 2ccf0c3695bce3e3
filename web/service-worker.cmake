# Writes the site's service worker, SITE_DIR/sw.js, from TEMPLATE (web/site/sw.js.in) once every
# other file of the site is in place: the list of those files with each one's SHA-256, and the
# site's version, a digest of that list. Any change to the site thus changes the worker, which is
# how the browser learns of a new version, and the version names the cache the worker keeps.
#   cmake -DSITE_DIR=build-web/site -DTEMPLATE=web/site/sw.js.in -P web/service-worker.cmake
cmake_minimum_required(VERSION 3.22)
foreach(variable SITE_DIR TEMPLATE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "service-worker.cmake needs -D${variable}=...")
  endif()
endforeach()

file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(listing "")
set(entries "")
foreach(name IN LISTS names)
  if(NOT name MATCHES "^[A-Za-z0-9_./-]+$")
    message(FATAL_ERROR "service-worker.cmake: the site's file name ${name} would need quoting")
  endif()
  file(SHA256 ${SITE_DIR}/${name} digest)
  string(APPEND listing "${name} ${digest}\n")
  list(APPEND entries "  ['${name}', '${digest}'],")
endforeach()
string(SHA256 digest_of_listing "${listing}")
string(SUBSTRING ${digest_of_listing} 0 16 QTR_SITE_VERSION)
list(JOIN entries "\n" QTR_SITE_FILES)
configure_file(${TEMPLATE} ${SITE_DIR}/sw.js @ONLY)
