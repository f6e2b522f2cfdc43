# What the three libraries and the program are built from and link, written at generate
# time for tests/layering/targets_test.cpp: two lines per target,
# "TARGET sources A;B;..." and "TARGET links X;Y;...".
function(kt_layering_targets test_target)
  set(out ${CMAKE_BINARY_DIR}/layering/targets.txt)
  set(content "")
  foreach(t kt730r_core kt730r_cli kt730r_screens kt730r)
    string(APPEND content "${t} sources $<TARGET_PROPERTY:${t},SOURCES>\n")
    string(APPEND content "${t} links $<TARGET_PROPERTY:${t},LINK_LIBRARIES>\n")
  endforeach()
  file(GENERATE OUTPUT ${out} CONTENT "${content}")
  target_compile_definitions(${test_target} PRIVATE KT_LAYERING_TARGETS="${out}")
endfunction()
