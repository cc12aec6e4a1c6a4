# nv_run_from_swap(TARGET): after each link of the Windows program TARGET, the
# build machine's PeRunFromSwap (cmake/PeRunFromSwap.cpp, compiled here with
# the host's C++ compiler, not the cross compiler) marks it run-from-swap for
# network and removable media and sets its PE checksum anew. GNU ld has no
# option for those two flags. Packaging signs the marked file: the signature
# covers the flags.
include_guard(GLOBAL)

find_program(NV_HOST_CXX NAMES c++ g++ REQUIRED)
set(NV_PE_RUN_FROM_SWAP ${CMAKE_BINARY_DIR}/PeRunFromSwap)
add_custom_command(OUTPUT ${NV_PE_RUN_FROM_SWAP}
  COMMAND ${NV_HOST_CXX} -std=c++17 -O2 -Wall -Wextra -Werror
          -o ${NV_PE_RUN_FROM_SWAP} ${CMAKE_CURRENT_LIST_DIR}/PeRunFromSwap.cpp
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/PeRunFromSwap.cpp
  COMMENT "Building the host tool PeRunFromSwap")
add_custom_target(nv_pe_run_from_swap DEPENDS ${NV_PE_RUN_FROM_SWAP})

function(nv_run_from_swap target)
  add_dependencies(${target} nv_pe_run_from_swap)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${NV_PE_RUN_FROM_SWAP} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
