# The game's assets, made at build time into ${CMAKE_BINARY_DIR}/assets/:
#   art/<id>.png + art/index.json      from assets/art/*.art (emoji set and our own SVGs)
#   audio/<id>.ogg + audio/index.json  from assets/voices/*.tsv (espeak-ng) and assets/sounds/*.tsv (sox)
#   CREDITS.txt                        the emoji set's licence and the voices used
#   scenes/ templates/ anim/ skeletons/ settings.toml  links to the repo's files, so edits show without a rebuild
# Each manifest file is one group with its own build step, so groups are made side by side and a
# change redraws or re-speaks only its own group. Include from the top-level CMakeLists:
#   include(tools/assets.cmake)
include_guard(GLOBAL)
include(GNUInstallDirs)

get_filename_component(BAGHCHE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(BAGHCHE_ART_CACHE "${BAGHCHE_ROOT}/.cache/art" CACHE PATH "Where tools/fetch_art.sh keeps the emoji set")
set(BAGHCHE_ASSETS_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/baghche/assets" CACHE STRING
    "Install destination of the game's assets, relative to the install prefix")

set(_bgAssetSrc "${BAGHCHE_ROOT}/assets")
set(_bgPipeline "${BAGHCHE_ROOT}/tools/pipeline")
set(BAGHCHE_ASSETS_DIR "${CMAKE_BINARY_DIR}/assets")
set(_bgWork "${CMAKE_BINARY_DIR}/assets-work")   # group fragments, depfiles, stamps: not installed
set(_bgIcons "${BAGHCHE_ART_CACHE}/icons.json")
file(MAKE_DIRECTORY "${_bgWork}/art" "${_bgWork}/audio" "${BAGHCHE_ASSETS_DIR}/art" "${BAGHCHE_ASSETS_DIR}/audio")

# --- tools: fail at configure time with the package to install, not half-way through a build ---
set(_bgMissing "")
foreach(_bgTool node:nodejs npm:npm bash:bash tar:tar rsvg-convert:librsvg2-bin sox:sox soxi:sox espeak-ng:espeak-ng)
  string(REPLACE ":" ";" _bgPair "${_bgTool}")
  list(GET _bgPair 0 _bgCmd)
  list(GET _bgPair 1 _bgPkg)
  string(MAKE_C_IDENTIFIER "BAGHCHE_${_bgCmd}" _bgVar)
  string(TOUPPER "${_bgVar}" _bgVar)
  find_program(${_bgVar} "${_bgCmd}")
  if(NOT ${_bgVar})
    list(APPEND _bgMissing "${_bgCmd} (Debian package ${_bgPkg})")
  endif()
endforeach()
if(_bgMissing)
  list(JOIN _bgMissing ", " _bgMissing)
  message(FATAL_ERROR "The asset pipeline needs: ${_bgMissing}. Run ./x setup.")
endif()

# Clips are Ogg Vorbis where sox can write it (Debian's libsox-fmt-base), else plain WAV.
execute_process(COMMAND "${BAGHCHE_SOX}" -h OUTPUT_VARIABLE _bgSoxHelp ERROR_QUIET)
if(_bgSoxHelp MATCHES "AUDIO FILE FORMATS:[^\n]* vorbis")
  set(BAGHCHE_AUDIO_FORMAT ogg)
else()
  set(BAGHCHE_AUDIO_FORMAT wav)
  message(WARNING "sox cannot write Ogg Vorbis (install libsox-fmt-base); clips will be WAV")
endif()

# --- the emoji set: fetched (or found already fetched) before any art group is drawn ---
add_custom_command(
  OUTPUT "${_bgWork}/art-fetched.stamp"
  BYPRODUCTS "${_bgIcons}" "${BAGHCHE_ART_CACHE}/info.json" "${BAGHCHE_ART_CACHE}/package.json"
  COMMAND "${CMAKE_COMMAND}" -E env "BAGHCHE_ART_CACHE=${BAGHCHE_ART_CACHE}" "${BAGHCHE_BASH}" "${BAGHCHE_ROOT}/tools/fetch_art.sh"
  COMMAND "${CMAKE_COMMAND}" -E touch "${_bgWork}/art-fetched.stamp"
  DEPENDS "${BAGHCHE_ROOT}/tools/art.lock" "${BAGHCHE_ROOT}/tools/fetch_art.sh"
  COMMENT "Checking the pinned emoji set"
  VERBATIM)

set(_bgCommon "${_bgPipeline}/common.mjs")

# --- art: one step per manifest; the depfile adds the SVGs each group reads ---
file(GLOB _bgArtManifests CONFIGURE_DEPENDS "${_bgAssetSrc}/art/*.art")
set(_bgArtFragments "")
foreach(_bgManifest IN LISTS _bgArtManifests)
  get_filename_component(_bgGroup "${_bgManifest}" NAME_WLE)
  set(_bgFragment "${_bgWork}/art/${_bgGroup}.json")
  add_custom_command(
    OUTPUT "${_bgFragment}"
    COMMAND "${BAGHCHE_NODE}" "${_bgPipeline}/art.mjs"
            --manifest "${_bgManifest}" --icons "${_bgIcons}" --svg-root "${_bgAssetSrc}/art"
            --out "${BAGHCHE_ASSETS_DIR}/art" --fragment "${_bgFragment}" --depfile "${_bgFragment}.d"
    DEPENDS "${_bgManifest}" "${_bgPipeline}/art.mjs" "${_bgCommon}" "${BAGHCHE_ROOT}/tools/art.lock"
            "${_bgIcons}" "${_bgWork}/art-fetched.stamp"
    DEPFILE "${_bgFragment}.d"
    COMMENT "Drawing art group ${_bgGroup}"
    VERBATIM)
  list(APPEND _bgArtFragments "${_bgFragment}")
endforeach()

add_custom_command(
  OUTPUT "${BAGHCHE_ASSETS_DIR}/art/index.json"
  COMMAND "${BAGHCHE_NODE}" "${_bgPipeline}/merge_index.mjs" --out "${BAGHCHE_ASSETS_DIR}/art/index.json" ${_bgArtFragments}
  DEPENDS ${_bgArtFragments} "${_bgPipeline}/merge_index.mjs" "${_bgCommon}"
  COMMENT "Writing the art index"
  VERBATIM)

# --- audio: voices and sounds share one folder and one index, so their ids must not clash ---
file(GLOB _bgVoiceTsvs CONFIGURE_DEPENDS "${_bgAssetSrc}/voices/*.tsv")
file(GLOB _bgSoundTsvs CONFIGURE_DEPENDS "${_bgAssetSrc}/sounds/*.tsv")
set(_bgAudioFragments "")
foreach(_bgTsv IN LISTS _bgVoiceTsvs)
  get_filename_component(_bgGroup "${_bgTsv}" NAME_WLE)
  set(_bgFragment "${_bgWork}/audio/voices-${_bgGroup}.json")
  add_custom_command(
    OUTPUT "${_bgFragment}"
    COMMAND "${BAGHCHE_NODE}" "${_bgPipeline}/voices.mjs" --tsv "${_bgTsv}" --format ${BAGHCHE_AUDIO_FORMAT}
            --out "${BAGHCHE_ASSETS_DIR}/audio" --fragment "${_bgFragment}"
    DEPENDS "${_bgTsv}" "${_bgPipeline}/voices.mjs" "${_bgCommon}"
    COMMENT "Speaking voice group ${_bgGroup}"
    VERBATIM)
  list(APPEND _bgAudioFragments "${_bgFragment}")
endforeach()
foreach(_bgTsv IN LISTS _bgSoundTsvs)
  get_filename_component(_bgGroup "${_bgTsv}" NAME_WLE)
  set(_bgFragment "${_bgWork}/audio/sounds-${_bgGroup}.json")
  add_custom_command(
    OUTPUT "${_bgFragment}"
    COMMAND "${BAGHCHE_NODE}" "${_bgPipeline}/sounds.mjs" --tsv "${_bgTsv}" --format ${BAGHCHE_AUDIO_FORMAT}
            --recipes "${_bgPipeline}/sound_recipes.sh" --out "${BAGHCHE_ASSETS_DIR}/audio" --fragment "${_bgFragment}"
    DEPENDS "${_bgTsv}" "${_bgPipeline}/sounds.mjs" "${_bgPipeline}/sound_recipes.sh" "${_bgCommon}"
    COMMENT "Making sound group ${_bgGroup}"
    VERBATIM)
  list(APPEND _bgAudioFragments "${_bgFragment}")
endforeach()

add_custom_command(
  OUTPUT "${BAGHCHE_ASSETS_DIR}/audio/index.json"
  COMMAND "${BAGHCHE_NODE}" "${_bgPipeline}/merge_index.mjs" --out "${BAGHCHE_ASSETS_DIR}/audio/index.json" ${_bgAudioFragments}
  DEPENDS ${_bgAudioFragments} "${_bgPipeline}/merge_index.mjs" "${_bgCommon}"
  COMMENT "Writing the audio index"
  VERBATIM)

# --- credits ---
add_custom_command(
  OUTPUT "${BAGHCHE_ASSETS_DIR}/CREDITS.txt"
  COMMAND "${BAGHCHE_NODE}" "${_bgPipeline}/credits.mjs" --art-cache "${BAGHCHE_ART_CACHE}"
          --licence "${_bgPipeline}/fluent-emoji-LICENSE.txt" --out "${BAGHCHE_ASSETS_DIR}/CREDITS.txt" ${_bgVoiceTsvs}
  DEPENDS "${_bgWork}/art-fetched.stamp" "${BAGHCHE_ART_CACHE}/info.json" "${BAGHCHE_ART_CACHE}/package.json"
          "${_bgPipeline}/fluent-emoji-LICENSE.txt" "${_bgPipeline}/credits.mjs" "${_bgCommon}" ${_bgVoiceTsvs}
  COMMENT "Writing CREDITS.txt"
  VERBATIM)

# --- scenes, templates and settings: linked, so an edited scene is seen by the next run ---
file(GLOB _bgTopJson CONFIGURE_DEPENDS "${_bgAssetSrc}/*.json")
foreach(_bgItem scenes templates anim skeletons settings.toml ${_bgTopJson})
  get_filename_component(_bgName "${_bgItem}" NAME)
  if(NOT IS_SYMLINK "${BAGHCHE_ASSETS_DIR}/${_bgName}")
    file(REMOVE_RECURSE "${BAGHCHE_ASSETS_DIR}/${_bgName}")
  endif()
  file(CREATE_LINK "${_bgAssetSrc}/${_bgName}" "${BAGHCHE_ASSETS_DIR}/${_bgName}" SYMBOLIC COPY_ON_ERROR)
endforeach()

add_custom_target(assets ALL
  DEPENDS "${BAGHCHE_ASSETS_DIR}/art/index.json" "${BAGHCHE_ASSETS_DIR}/audio/index.json"
          "${BAGHCHE_ASSETS_DIR}/CREDITS.txt")

# The installed tree is made of real files: generated assets from the build, data from the repo.
install(DIRECTORY "${BAGHCHE_ASSETS_DIR}/art" "${BAGHCHE_ASSETS_DIR}/audio"
        DESTINATION "${BAGHCHE_ASSETS_INSTALL_DIR}" PATTERN "*.tmp*" EXCLUDE)
install(FILES "${BAGHCHE_ASSETS_DIR}/CREDITS.txt" DESTINATION "${BAGHCHE_ASSETS_INSTALL_DIR}")
install(DIRECTORY "${_bgAssetSrc}/scenes" "${_bgAssetSrc}/templates" "${_bgAssetSrc}/anim" "${_bgAssetSrc}/skeletons" DESTINATION "${BAGHCHE_ASSETS_INSTALL_DIR}" OPTIONAL)
install(FILES "${_bgAssetSrc}/settings.toml" ${_bgTopJson} DESTINATION "${BAGHCHE_ASSETS_INSTALL_DIR}" OPTIONAL)
