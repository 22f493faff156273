# Writes into SITE_DIR the site's version, a hash of the bytes of every file
# in FILES (names in SITE_DIR, joined by commas) and of the service worker
# WORKER:
#
# - site_version.js: the version, and the names of those files with the
#   worker's and its own, the files the page's service worker keeps for use
#   without the server;
# - service_worker.js: WORKER under a line naming the version, so that a new
#   build's worker differs from the one before: the browser compares the
#   worker's own file, not those it imports, to learn of a new one.
#
# Each is rewritten only when it changes, so an unchanged build keeps its
# version and its visitors are told of no new one.
#
#   cmake -DSITE_DIR=DIR -DFILES=a,b,c -DWORKER=FILE -P site_version.cmake

string(REPLACE "," ";" files "${FILES}")
set(hashes "")
set(names "")
foreach(file IN LISTS files)
  file(SHA256 "${SITE_DIR}/${file}" hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND names "  '${file}',\n")
endforeach()
file(SHA256 "${WORKER}" hash)
string(APPEND hashes "service_worker.js ${hash}\n")
string(APPEND names "  'service_worker.js',\n  'site_version.js',\n")
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 version)

file(CONFIGURE OUTPUT "${SITE_DIR}/site_version.js" @ONLY CONTENT [[
// Written by the build (web/site_version.cmake): the site's version, which
// changes with any of its files, and the files the page's service worker
// keeps.

export const siteVersion = '@version@';

export const siteFiles = [
@names@];
]])

file(READ "${WORKER}" worker)
file(CONFIGURE OUTPUT "${SITE_DIR}/service_worker.js" @ONLY CONTENT [[
// The build of version @version@ (web/site_version.cmake).
@worker@]])
