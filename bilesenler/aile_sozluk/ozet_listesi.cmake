# Writes SOZLUK_KAYNAK.txt in the family folder AILE: one line
# "<path> sha256 <64 lower-case hex digits>" per file of DOSYALAR (paths
# relative to AILE, with "/", separated by "|"), computed from the bytes in the
# folder.
if(NOT AILE OR NOT DOSYALAR)
  message(FATAL_ERROR "ozet_listesi.cmake: AILE and DOSYALAR are required")
endif()
string(REPLACE "|" ";" DOSYALAR "${DOSYALAR}")
set(_metin "# Aile sözlüğü kopyası: dosyaların SHA-256 özetleri\n")
foreach(_d IN LISTS DOSYALAR)
  if(_d MATCHES "[ \t\r\n]")
    message(FATAL_ERROR "ozet_listesi.cmake: white space in ${_d}")
  endif()
  if(NOT EXISTS "${AILE}/${_d}")
    message(FATAL_ERROR "ozet_listesi.cmake: missing ${AILE}/${_d}")
  endif()
  file(SHA256 "${AILE}/${_d}" _ozet)
  string(TOLOWER "${_ozet}" _ozet)
  string(APPEND _metin "${_d} sha256 ${_ozet}\n")
endforeach()
file(WRITE "${AILE}/SOZLUK_KAYNAK.txt.yeni" "${_metin}")
file(RENAME "${AILE}/SOZLUK_KAYNAK.txt.yeni" "${AILE}/SOZLUK_KAYNAK.txt")
