# The benchmarks that drive the program as the tests do (the tests' support:
# scripted and sample back ends, fake libusb), with a precompiled header of
# their own: their code is optimised (-O2, as the program's), the support
# they link is not, and a header compiled without optimisation is refused by
# an optimised compile.
#   ticket_print_bench: a 200-line sale ticket built and sent through the fake
#   libusb, beside a plain GBK conversion of the same text.
#   cart_bench: a cart of 500 lines, one more line added and priced, and a
#   member log-in and log-out re-pricing all 500 against the scripted back end.
#   scan_bench: a scanned code to its cart line against the sample back end,
#   beside the bare scan request.
#   goods_catalogue_bench: a category of 10,000 goods in the retail goods pane,
#   first page and every further page to the end, with the peak memory.
#   scale_upload_bench: a DaHua goods upload of 500 goods to a fake scale that
#   acknowledges at once, time a record beside the fixed waits.
#   price_label_bench: the TSPL bytes of 1,000 labels with the default design,
#   beside the GBK conversion of the same texts alone.
#   till_scan_bench: the program's own window logged in to the sample back end
#   (5,100 more goods), a wedge scanner's keys into the window to the new row
#   painted, beside the bare scan request; the CPU a scan with the customer
#   display off and on, and the resident memory a line of both processes.
#   cmake --build build --target <name> && build/bench/<name>
#
# zarvek_test_benchmarks() defines those of them not defined yet. The tests'
# folder calls it (the benchmarks share its support); bench/ calls it again,
# which defines nothing in this tree, but in an older tree that scripts/bench
# compares with (its bench/ replaced by this one) defines the benchmarks that
# tree's own tests' folder does not.
set(ZARVEK_TEST_BENCHMARKS ticket_print_bench cart_bench scan_bench goods_catalogue_bench scale_upload_bench
  price_label_bench till_scan_bench)

function(zarvek_test_benchmarks)
  set(pch_owner "")
  foreach(bench IN LISTS ZARVEK_TEST_BENCHMARKS)
    if(TARGET ${bench})
      continue()
    endif()
    add_executable(${bench} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/${bench}.cpp)
    set_property(GLOBAL APPEND PROPERTY ZARVEK_BENCHMARKS ${bench})
    target_link_libraries(${bench} PRIVATE testsupport)
    set_target_properties(${bench} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench ZARVEK_OPTIMISED ON)
    if(pch_owner STREQUAL "")
      target_precompile_headers(${bench} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <QtCore> <QtTest> <QtWidgets>
        <nlohmann/json.hpp> <string> <vector> <optional>)
      set(pch_owner ${bench})
    else()
      target_precompile_headers(${bench} REUSE_FROM ${pch_owner})
    endif()
    # Built without AUTOMOC's collection in the header (cmake/unity_moc.cmake).
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${bench}_autogen/mocs_compilation.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    zarvek_warnings(${bench})
    if(bench STREQUAL ticket_print_bench)
      target_link_libraries(${bench} PRIVATE fake_libusb)
    elseif(bench STREQUAL till_scan_bench)
      # The customer display's relay, as the host runs it.
      target_link_libraries(${bench} PRIVATE pelloria_core)
      add_dependencies(${bench} pelloria-display zarvek-sample-backend)
    endif()
  endforeach()
endfunction()
