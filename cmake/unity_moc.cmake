# moc output of a library compiled inside its unity batches.
#
# AUTOMOC gathers every moc file of a target into one unit (mocs_compilation.cpp).
# For appui that unit includes some 170 headers and parses all of them again at
# -O2: it took longer than any batch but one and, on 2 cores, ended the program's
# build on its own. Here each header's moc file instead joins the batch of the
# header's own source (a.h's moc file beside a.cpp), where the header and what it
# includes are already parsed, so the moc code costs little more than its own
# functions.
#
# zarvek_unity_mocs(<target>) turns AUTOMOC off for the target, runs moc on each
# of its headers that declares Q_OBJECT, Q_GADGET or Q_NAMESPACE (one build step
# each, with a depfile), and lays out the target's unity batches itself: its
# sources in path order, cut into batches of at most CMAKE_UNITY_BUILD_BATCH_SIZE
# files of even size (no small left-over batch paying the precompiled header's
# cost for a couple of files), each moc file in the batch of its header's source.
# Which headers declare the macros is read at configure time; a build step that
# runs when any header of the target changes reads it again and, when it differs,
# fails the build once with a message and has the next build configure anew.
# Without unity builds the moc files compile one by one.
set(ZARVEK_UNITY_MOC_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# The headers among the given ones that moc has to read: those with a line
# that starts with one of the macros (after blanks). The macro, not its name:
# a comment or a text that names Q_OBJECT makes no moc header.
function(zarvek_moc_headers out)
  set(found)
  foreach(header IN LISTS ARGN)
    file(STRINGS ${header} declares
      REGEX "^[ \t]*Q_(OBJECT|GADGET|GADGET_EXPORT|NAMESPACE|NAMESPACE_EXPORT)([^A-Za-z0-9_]|$)"
      LIMIT_COUNT 1)
    if(declares)
      list(APPEND found ${header})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Run as a script (cmake -P) it is the guard: it reads the headers again.
if(CMAKE_SCRIPT_MODE_FILE)
  file(STRINGS ${SCANNED} all_headers)
  file(STRINGS ${LISTED} listed)
  set(existing)
  foreach(header IN LISTS all_headers)
    if(EXISTS ${header})
      list(APPEND existing ${header})
    endif()
  endforeach()
  zarvek_moc_headers(headers ${existing})
  if(NOT "${headers}" STREQUAL "${listed}")
    string(REPLACE ";" "\n" text "${headers}")
    file(WRITE ${LISTED} "${text}\n")
    message(FATAL_ERROR "The headers that declare Q_OBJECT, Q_GADGET or Q_NAMESPACE changed: "
      "the build configures anew when it is run again.")
  endif()
  return()
endif()

function(zarvek_unity_mocs target)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(cpps)
  set(all_headers)
  foreach(src IN LISTS sources)
    if(src MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${source_dir}/${src}")
    endif()
    if(src MATCHES "\\.cpp$")
      list(APPEND cpps ${src})
    elseif(src MATCHES "\\.h$")
      list(APPEND all_headers ${src})
    endif()
  endforeach()
  list(SORT cpps)
  zarvek_moc_headers(headers ${all_headers})

  # The list of headers to moc as configured; the guard below rewrites it when
  # the headers say otherwise, and the build then configures anew.
  set(out_root ${CMAKE_BINARY_DIR}/mocs/${target})
  set(list_file ${out_root}/headers.txt)
  string(REPLACE ";" "\n" listed "${headers}")
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${listed}\n" @ONLY)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  string(REPLACE ";" "\n" scanned "${all_headers}")
  file(CONFIGURE OUTPUT ${out_root}/scanned.txt CONTENT "${scanned}\n" @ONLY)
  add_custom_command(OUTPUT ${out_root}/guard.stamp
    COMMAND ${CMAKE_COMMAND} -DSCANNED=${out_root}/scanned.txt -DLISTED=${list_file}
      -P ${ZARVEK_UNITY_MOC_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -E touch ${out_root}/guard.stamp
    DEPENDS ${all_headers} ${ZARVEK_UNITY_MOC_SCRIPT}
    COMMENT "Checking which headers of ${target} need moc"
    VERBATIM)

  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  # moc reads the project's headers only. With Qt's include folders it parsed
  # Qt's headers anew for every header (about a second each, some 200 s of a
  # clean build); its output was the same but for one Q_MOC_INCLUDE of a Qt
  # header that every unit of ours has through the precompiled header. What it
  # misses there: a Qt enum or gadget as a Q_PROPERTY's type is not listed among
  # the related meta-objects.
  set(includes "$<FILTER:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,INCLUDE,^(${CMAKE_SOURCE_DIR}|${CMAKE_BINARY_DIR})(/|$)>")
  set(defines "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  set(flags "$<$<BOOL:${defines}>:-D$<JOIN:$<REMOVE_DUPLICATES:${defines}>,\n-D>\n>$<$<BOOL:${includes}>:-I$<JOIN:$<REMOVE_DUPLICATES:${includes}>,\n-I>\n>")
  set(mocs)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
    get_filename_component(rel_dir ${rel} DIRECTORY)
    get_filename_component(name ${header} NAME_WE)
    set(out ${out_root}/${rel_dir}/moc_${name}.cpp)
    file(GENERATE OUTPUT ${out}.params CONTENT "${flags}-o\n${out}\n--output-dep-file\n${header}\n")
    add_custom_command(OUTPUT ${out}
      COMMAND Qt6::moc @${out}.params
      DEPENDS ${header} ${out}.params
      DEPFILE ${out}.d
      COMMENT "moc ${rel}"
      VERBATIM)
    list(APPEND mocs ${out})
    set(moc_of_${header} ${out})
  endforeach()
  add_custom_target(${target}_mocs DEPENDS ${out_root}/guard.stamp ${mocs})
  add_dependencies(${target} ${target}_mocs)
  target_sources(${target} PRIVATE ${mocs})
  set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES
    GENERATED ON SKIP_AUTOMOC ON SKIP_AUTOUIC ON)

  # Even batches in path order: neighbours share their headers.
  list(LENGTH cpps count)
  if(count EQUAL 0)
    return()
  endif()
  get_target_property(batch_max ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT batch_max)
    set(batch_max 8)
  endif()
  # Up to a tenth over the size rather than one more batch.
  math(EXPR batches "(${count} * 10 + ${batch_max} * 11 - 1) / (${batch_max} * 11)")
  math(EXPR batch_size "(${count} + ${batches} - 1) / ${batches}")
  set(index 0)
  foreach(cpp IN LISTS cpps)
    math(EXPR group "${index} / ${batch_size}")
    set_source_files_properties(${cpp} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${target}_${group})
    get_filename_component(dir ${cpp} DIRECTORY)
    get_filename_component(name ${cpp} NAME_WE)
    set(group_of_${dir}/${name}.h ${group})
    math(EXPR index "${index} + 1")
  endforeach()
  # A header without a source of its name goes with the source after it in path order.
  foreach(header IN LISTS headers)
    if(DEFINED group_of_${header})
      set(group ${group_of_${header}})
    else()
      set(position 0)
      foreach(cpp IN LISTS cpps)
        if(NOT cpp STRLESS header)
          break()
        endif()
        math(EXPR position "${position} + 1")
      endforeach()
      if(position EQUAL count)
        math(EXPR position "${count} - 1")
      endif()
      math(EXPR group "${position} / ${batch_size}")
    endif()
    set_source_files_properties(${moc_of_${header}} TARGET_DIRECTORY ${target} PROPERTIES
      UNITY_GROUP ${target}_${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# AUTOMOC only for the targets that have something to moc.
#
# Of the other targets' own sources none declares Q_OBJECT, Q_GADGET or
# Q_NAMESPACE (the tests' objects are the libraries' classes, moc'ed there),
# yet AUTOMOC gave each of them a build step that scans its sources and asks
# the compiler for its macros, and a unit to compile: about two seconds of a
# core for each of the 35 test programs. zarvek_automoc_if_needed(<target>)
# turns AUTOMOC off for a target whose sources (and the header beside each
# source, which AUTOMOC reads too) declare none of the macros, and notes its
# sources for the guard; zarvek_automoc_guard() adds the build step that reads
# them again whenever one changes and, once one declares a macro, fails the
# build once with a message and has the next build configure anew (as the guard
# above does), which then gives that target its AUTOMOC back.
function(zarvek_automoc_if_needed target)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(files)
  foreach(src IN LISTS sources)
    if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(cpp|cc|cxx|h|hpp)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${source_dir}/${src}")
    endif()
    get_source_file_property(generated ${src} TARGET_DIRECTORY ${target} GENERATED)
    if(generated OR NOT EXISTS ${src})
      continue()
    endif()
    list(APPEND files ${src})
    if(src MATCHES "\\.(cpp|cc|cxx)$")
      string(REGEX REPLACE "\\.[a-z]+$" ".h" beside "${src}")
      if(EXISTS ${beside})
        list(APPEND files ${beside})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  zarvek_moc_headers(declaring ${files})
  if(declaring)
    return()
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  set_property(GLOBAL APPEND PROPERTY ZARVEK_AUTOMOC_OFF_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY ZARVEK_AUTOMOC_OFF_SOURCES ${files})
endfunction()

function(zarvek_automoc_guard)
  get_property(targets GLOBAL PROPERTY ZARVEK_AUTOMOC_OFF_TARGETS)
  get_property(files GLOBAL PROPERTY ZARVEK_AUTOMOC_OFF_SOURCES)
  if(NOT targets)
    return()
  endif()
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  set(out_root ${CMAKE_BINARY_DIR}/mocs/without_automoc)
  # Configured empty: none of these sources declares a macro.
  file(CONFIGURE OUTPUT ${out_root}/headers.txt CONTENT "\n" @ONLY)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${out_root}/headers.txt)
  string(REPLACE ";" "\n" scanned "${files}")
  file(CONFIGURE OUTPUT ${out_root}/scanned.txt CONTENT "${scanned}\n" @ONLY)
  add_custom_command(OUTPUT ${out_root}/guard.stamp
    COMMAND ${CMAKE_COMMAND} -DSCANNED=${out_root}/scanned.txt -DLISTED=${out_root}/headers.txt
      -P ${ZARVEK_UNITY_MOC_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -E touch ${out_root}/guard.stamp
    DEPENDS ${files} ${ZARVEK_UNITY_MOC_SCRIPT}
    COMMENT "Checking that the sources built without AUTOMOC need no moc"
    VERBATIM)
  add_custom_target(zarvek_automoc_guard DEPENDS ${out_root}/guard.stamp)
  foreach(target IN LISTS targets)
    add_dependencies(${target} zarvek_automoc_guard)
  endforeach()
endfunction()
