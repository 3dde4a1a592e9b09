# The site's last step, after the page's files are in SITE: writes sw.js from TEMPLATE with the
# cache version set to a hash of the built files (so a new build replaces the cached one), then
# beside every text and wasm file its gzip -9 (.gz) and brotli (.br) copy for servers that send
# precompressed files (tools/web/serve.py, and the hosts the published folder's note names).
# COMPRESSED: the files to compress, ','-separated names in SITE; GZIP, BROTLI: the programs.
set(version_input "")
foreach(f brightfold.wasm brightfold.js brightfold.data index.html manifest.webmanifest
          icon.svg icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)
  if(NOT EXISTS ${SITE}/${f})
    message(FATAL_ERROR "the site has no ${f} (${SITE})")
  endif()
  file(SHA256 ${SITE}/${f} hash)
  string(APPEND version_input "${f}:${hash};")
endforeach()
string(SHA256 version "${version_input}")
string(SUBSTRING "${version}" 0 16 version)
file(READ ${TEMPLATE} text)
string(REPLACE "@BUILD_VERSION@" "${version}" text "${text}")
file(WRITE ${SITE}/sw.js "${text}")

string(REPLACE "," ";" compressed "${COMPRESSED}")
foreach(f ${compressed})
  execute_process(COMMAND ${GZIP} -9 -n -c ${SITE}/${f} OUTPUT_FILE ${SITE}/${f}.gz RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${SITE}/${f} (status ${status})")
  endif()
  execute_process(COMMAND ${BROTLI} -q 11 -f -n -o ${SITE}/${f}.br ${SITE}/${f} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "brotli could not compress ${SITE}/${f} (status ${status})")
  endif()
endforeach()
