# The playable ads: build/web/apogee-ad.html (MRAID networks), apogee-ad-meta.html and
# apogee-ad-google.html, each the single-file page (single/apogee.html) with the ad's glue in its
# <head> (web/ad/make_ad.py). `scripts/ad-check.sh FILE` checks one against its networks' rules.
# Included by src/app/web/CMakeLists.txt; the settings are cache variables:
#   cmake --preset web -DAPOGEE_AD_ANDROID_URL=https://play.google.com/store/apps/details?id=...
#                      -DAPOGEE_AD_IOS_URL=https://apps.apple.com/app/id...
option(APOGEE_AD "Build the playable-ad pages beside the web game" ON)
if(NOT APOGEE_AD)
  return()
endif()
set(APOGEE_AD_ANDROID_URL "https://play.google.com/store/apps/details?id=example.apogee"
    CACHE STRING "The ad's store page on Android (and any platform that is not iOS)")
set(APOGEE_AD_IOS_URL "https://apps.apple.com/app/id0000000000" CACHE STRING "The ad's store page on iOS")
set(APOGEE_AD_END_AFTER_LEVELS 2 CACHE STRING "The ad's end card after this many finished levels (0: never)")
set(APOGEE_AD_END_AFTER_SECONDS 45 CACHE STRING "The ad's end card after this many seconds of play (0: never)")
option(APOGEE_AD_END_AFTER_FAILURE "The ad's end card after a failed level" ON)
foreach(setting IN ITEMS APOGEE_AD_ANDROID_URL APOGEE_AD_IOS_URL)
  if(NOT "${${setting}}" MATCHES "^https://[^ \"'<>\\]+$")
    message(FATAL_ERROR "${setting}: expected an https:// address without spaces, quotes or angle brackets, got \"${${setting}}\"")
  endif()
endforeach()
foreach(setting IN ITEMS APOGEE_AD_END_AFTER_LEVELS APOGEE_AD_END_AFTER_SECONDS)
  if(NOT "${${setting}}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${setting}: expected a whole number, 0 for never, got \"${${setting}}\"")
  endif()
endforeach()
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$" AND
   ("${APOGEE_AD_ANDROID_URL}" MATCHES "example\\.apogee" OR "${APOGEE_AD_IOS_URL}" MATCHES "id0000000000"))
  message(WARNING "The playable ads still link to placeholder store pages (${APOGEE_AD_ANDROID_URL}, "
                  "${APOGEE_AD_IOS_URL}): set APOGEE_AD_ANDROID_URL and APOGEE_AD_IOS_URL before shipping them")
endif()

set(ad_dir ${PROJECT_SOURCE_DIR}/web/ad)
if(APOGEE_AD_END_AFTER_FAILURE)
  set(ad_failure 1)
else()
  set(ad_failure 0)
endif()
set(ad_pages)
foreach(variant IN ITEMS mraid meta google)
  if(variant STREQUAL "mraid")
    set(out ${CMAKE_BINARY_DIR}/apogee-ad.html)
  else()
    set(out ${CMAKE_BINARY_DIR}/apogee-ad-${variant}.html)
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${APOGEE_PYTHON3} ${ad_dir}/make_ad.py --page ${single_dir}/apogee.html --out ${out} --variant ${variant}
            --android-url ${APOGEE_AD_ANDROID_URL} --ios-url ${APOGEE_AD_IOS_URL}
            --end-after-levels ${APOGEE_AD_END_AFTER_LEVELS} --end-after-seconds ${APOGEE_AD_END_AFTER_SECONDS}
            --end-after-failure ${ad_failure}
    DEPENDS ${single_dir}/apogee.html ${ad_dir}/make_ad.py ${ad_dir}/ad.js ${ad_dir}/ad.css
    COMMENT "Playable ad: ${out}"
    VERBATIM)
  list(APPEND ad_pages ${out})
endforeach()
add_custom_target(apogee_web_ads ALL DEPENDS ${ad_pages})
