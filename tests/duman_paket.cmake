# The links step of the smoke test against damaged copies of an installed
# packaged program, each run as a process: the program is started with
# --duman in a copy of the installed tree whose Berko or Karvo files were
# altered, and the step's failure text is read from the report.
#
# Inputs: KOK (a work folder, emptied first), TBT_TURESIZ (a tbt validator
# built without TUR_ESLEMESI), and the environment variable NV_DUMAN_KURULUM,
# the prefix of a `cmake --install` of a packaged build (NV_DERLENMIS=ON).
# Without it the test says so and counts as skipped.
if(NOT DEFINED ENV{NV_DUMAN_KURULUM} OR "$ENV{NV_DUMAN_KURULUM}" STREQUAL "")
  message("DUMAN_PAKET_ATLANDI: NV_DUMAN_KURULUM is not set")
  return()
endif()
set(ONEK "$ENV{NV_DUMAN_KURULUM}")
if(NOT EXISTS "${ONEK}/tessal_nuvel")
  message(FATAL_ERROR "no installed program in ${ONEK}")
endif()

set(SIFIR "0000000000000000000000000000000000000000000000000000000000000000")

# Runs the installed copy in `kopya` with its own temporary folder; the
# failure text of step 8 goes to `sonuc`, the run folder to `klasor`.
function(calistir kopya sonuc klasor)
  set(tmp "${kopya}_tmp")
  file(MAKE_DIRECTORY "${tmp}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${tmp}" "QT_QPA_PLATFORM=offscreen" "HOME=${tmp}"
            "XDG_CONFIG_HOME=${tmp}/xdg" "${kopya}/tessal_nuvel" --duman "${kopya}_rapor.json"
    RESULT_VARIABLE kod OUTPUT_QUIET ERROR_QUIET TIMEOUT 900)
  if(NOT EXISTS "${kopya}_rapor.json")
    message(FATAL_ERROR "${kopya}: no report (exit ${kod})")
  endif()
  file(READ "${kopya}_rapor.json" rapor)
  string(JSON n LENGTH "${rapor}" adimlar)
  math(EXPR son "${n} - 1")
  set(hata "")
  set(bulundu FALSE)
  foreach(i RANGE ${son})
    string(JSON ad GET "${rapor}" adimlar ${i} ad)
    if(ad STREQUAL "bağlar")
      set(bulundu TRUE)
      string(JSON tamam GET "${rapor}" adimlar ${i} tamam)
      if(tamam)
        message(FATAL_ERROR "${kopya}: step 8 passed")
      endif()
      string(JSON hata GET "${rapor}" adimlar ${i} hata)
    endif()
  endforeach()
  if(NOT bulundu)
    message(FATAL_ERROR "${kopya}: no step 8 in the report")
  endif()
  file(GLOB klasorler LIST_DIRECTORIES true "${tmp}/nv_duman_*")
  set(${sonuc} "${hata}" PARENT_SCOPE)
  set(${klasor} "${klasorler}" PARENT_SCOPE)
endfunction()

# A fresh copy of the installed tree named `ad`.
function(kopyala ad)
  file(REMOVE_RECURSE "${KOK}/${ad}" "${KOK}/${ad}_tmp" "${KOK}/${ad}_rapor.json")
  file(MAKE_DIRECTORY "${KOK}/${ad}")
  file(COPY "${ONEK}/" DESTINATION "${KOK}/${ad}")
endfunction()

function(denetle ad hata beklenen)
  string(FIND "${hata}" "${beklenen}" yer)
  if(yer EQUAL -1)
    message(FATAL_ERROR "${ad}: expected \"${beklenen}\" in the failure:\n${hata}")
  endif()
  message(STATUS "${ad}: ${beklenen}")
endfunction()

file(MAKE_DIRECTORY "${KOK}")

# Berko's locator no longer matches its recorded digest.
kopyala(berko)
file(READ "${KOK}/berko/veri/berko/KAYNAK.txt" liste)
string(REGEX REPLACE "sha256 [0-9a-f]+" "sha256 ${SIFIR}" liste "${liste}")
file(WRITE "${KOK}/berko/veri/berko/KAYNAK.txt" "${liste}")
calistir("${KOK}/berko" hata klasor)
denetle(berko "${hata}" "kayit_yeri kopyası bozuk")
if(klasor STREQUAL "" OR EXISTS "${klasor}/profil İĞŞ.json")
  message(FATAL_ERROR "berko: the profile was written (${klasor})")
endif()

# The tbt line records another digest.
kopyala(tbt)
file(READ "${KOK}/tbt/veri/karvo/KAYNAK.txt" liste)
string(REGEX REPLACE "(tbt[^ \n]* sha256 )[0-9a-f]+" "\\1${SIFIR}" liste "${liste}")
file(WRITE "${KOK}/tbt/veri/karvo/KAYNAK.txt" "${liste}")
calistir("${KOK}/tbt" hata klasor)
denetle(tbt "${hata}" "tbt kopyası bozuk")

# A tbt without TUR_ESLEMESI: its path is the failure text.
kopyala(turesiz)
file(GLOB tbt_dosyasi "${KOK}/turesiz/veri/karvo/tbt.*")
list(FILTER tbt_dosyasi EXCLUDE REGEX "KAYNAK")
file(COPY_FILE "${TBT_TURESIZ}" "${tbt_dosyasi}")
calistir("${KOK}/turesiz" hata klasor)
get_filename_component(tbt_adi "${tbt_dosyasi}" NAME)
denetle(turesiz "${hata}" "veri/karvo/${tbt_adi}")

# No tbb line: a failure of its own, not a damaged copy.
kopyala(tbb_yok)
file(STRINGS "${KOK}/tbb_yok/veri/karvo/KAYNAK.txt" satirlar)
list(FILTER satirlar EXCLUDE REGEX "^tbb")
list(JOIN satirlar "\n" liste)
file(WRITE "${KOK}/tbb_yok/veri/karvo/KAYNAK.txt" "${liste}\n")
calistir("${KOK}/tbb_yok" hata klasor)
string(FIND "${hata}" " kopyası bozuk" yer)
if(NOT yer EQUAL -1 OR hata STREQUAL "")
  message(FATAL_ERROR "tbb_yok: expected a failure of its own:\n${hata}")
endif()
message(STATUS "tbb_yok: ${hata}")
