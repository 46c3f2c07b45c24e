# cmake -DFILE=F -DCAP=N -P size_cap.cmake: fails, and removes F so that the
# next build links it again, when F is larger than N bytes.
file(SIZE "${FILE}" size)
if(size GREATER CAP)
  file(REMOVE "${FILE}")
  message(FATAL_ERROR "${FILE} is ${size} bytes, over its cap of ${CAP}")
endif()
