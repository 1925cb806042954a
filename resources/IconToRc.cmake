# Turns the text picture of the tool's icon into resource statements: one
# RT_ICON image (id 1, a 16 x 16, 4-bit device-independent bitmap with its
# transparency mask) and the RT_GROUP_ICON directory that names it.
#
# Run in script mode, so the build needs nothing beyond CMake and windres:
#   cmake -DINPUT=SkeletonIcon.txt -DOUTPUT=SkeletonIcon.rc -DGROUP_ID=201 -P IconToRc.cmake

set(size 16)

file(STRINGS ${INPUT} lines)
set(keys "")
set(colours "")
set(rows "")
set(inPicture FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  elseif(line MATCHES "^colour ([^ ]) ([0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])$")
    list(APPEND keys "${CMAKE_MATCH_1}")
    list(APPEND colours "${CMAKE_MATCH_2}")
  elseif(line STREQUAL "picture")
    set(inPicture TRUE)
  elseif(inPicture)
    string(LENGTH "${line}" width)
    if(NOT width EQUAL size)
      message(FATAL_ERROR "${INPUT}: picture row '${line}' is not ${size} pixels wide")
    endif()
    list(APPEND rows "${line}")
  else()
    message(FATAL_ERROR "${INPUT}: cannot read '${line}'")
  endif()
endforeach()
list(LENGTH rows height)
if(NOT height EQUAL size)
  message(FATAL_ERROR "${INPUT}: the picture has ${height} rows, not ${size}")
endif()
list(LENGTH keys colourCount)
if(colourCount GREATER 15)
  message(FATAL_ERROR "${INPUT}: at most 15 colours besides the transparent one")
endif()

# The resource data is written as 16-bit words, so the bytes are gathered
# first and paired little-endian at the end.
set(bytes "")
macro(add_byte value)
  math(EXPR _b "(${value}) & 0xFF")
  list(APPEND bytes ${_b})
endmacro()
macro(add_word value)
  add_byte("${value}")
  add_byte("(${value}) >> 8")
endmacro()
macro(add_dword value)
  add_word("(${value}) & 0xFFFF")
  add_word("(${value}) >> 16")
endmacro()

# BITMAPINFOHEADER; the height counts the colour image and the mask.
set(xorRowBytes 8)   # 16 pixels of 4 bits
set(andRowBytes 4)   # 16 bits, padded to 32
math(EXPR imageBytes "${size} * (${xorRowBytes} + ${andRowBytes})")
add_dword(40)
add_dword(${size})
add_dword("2 * ${size}")
add_word(1)
add_word(4)
add_dword(0)
add_dword(${imageBytes})
add_dword(0)
add_dword(0)
add_dword(16)
add_dword(0)

# Palette: index 0 is black and stands behind the transparent pixels; the
# listed colours follow from index 1. RGBQUAD is blue, green, red, 0.
add_dword(0)
foreach(colour IN LISTS colours)
  string(SUBSTRING "${colour}" 0 2 red)
  string(SUBSTRING "${colour}" 2 2 green)
  string(SUBSTRING "${colour}" 4 2 blue)
  add_byte("0x${blue}")
  add_byte("0x${green}")
  add_byte("0x${red}")
  add_byte(0)
endforeach()
set(entries ${colourCount})
while(entries LESS 15)
  add_dword(0)
  math(EXPR entries "${entries} + 1")
endwhile()

# Bitmaps are stored bottom row first.
set(bottomUp ${rows})
list(REVERSE bottomUp)

# Colour image: two pixels per byte, the left one in the high nibble.
foreach(row IN LISTS bottomUp)
  foreach(x RANGE 0 14 2)
    set(pair "")
    foreach(dx 0 1)
      math(EXPR column "${x} + ${dx}")
      string(SUBSTRING "${row}" ${column} 1 key)
      if(key STREQUAL ".")
        list(APPEND pair 0)
      else()
        list(FIND keys "${key}" index)
        if(index LESS 0)
          message(FATAL_ERROR "${INPUT}: the key '${key}' has no colour line")
        endif()
        math(EXPR index "${index} + 1")
        list(APPEND pair ${index})
      endif()
    endforeach()
    list(GET pair 0 high)
    list(GET pair 1 low)
    add_byte("(${high} << 4) | ${low}")
  endforeach()
endforeach()

# Mask: one bit per pixel, set where transparent, the left pixel in the
# highest bit.
foreach(row IN LISTS bottomUp)
  set(mask 0)
  foreach(column RANGE 0 15)
    string(SUBSTRING "${row}" ${column} 1 key)
    if(key STREQUAL ".")
      math(EXPR mask "${mask} | (1 << (15 - ${column}))")
    endif()
  endforeach()
  add_byte("${mask} >> 8")
  add_byte("${mask}")
  add_word(0)
endforeach()

list(LENGTH bytes imageSize)

function(words_of byteList out)
  set(words "")
  list(LENGTH byteList count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET byteList ${i} lo)
    list(GET byteList ${j} hi)
    math(EXPR word "(${hi} << 8) | ${lo}" OUTPUT_FORMAT HEXADECIMAL)
    list(APPEND words ${word})
  endforeach()
  # Eight words a line.
  set(text "")
  set(n 0)
  foreach(word IN LISTS words)
    if(n EQUAL 0)
      string(APPEND text "   ")
    endif()
    string(APPEND text " ${word},")
    math(EXPR n "(${n} + 1) % 8")
    if(n EQUAL 0)
      string(APPEND text "\n")
    endif()
  endforeach()
  string(REGEX REPLACE ",\n?$" "\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

words_of("${bytes}" imageWords)

# GRPICONDIR with its one entry: width, height, colours, reserved, planes,
# bits per pixel, image size, image id 1.
set(bytes "")
add_word(0)
add_word(1)
add_word(1)
add_byte(${size})
add_byte(${size})
add_byte(16)
add_byte(0)
add_word(1)
add_word(4)
add_dword(${imageSize})
add_word(1)
words_of("${bytes}" groupWords)

file(WRITE ${OUTPUT} "// Generated from ${INPUT} by IconToRc.cmake; edit the picture, not this file.

1 3 // RT_ICON
BEGIN
${imageWords}END

${GROUP_ID} 14 // RT_GROUP_ICON
BEGIN
${groupWords}END
")
