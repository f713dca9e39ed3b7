# Level 6, area 3: the shadow king's tall hall.
height 56
wobble 0.9
#  x  ceiling floor
   0    23     40
  10    23     44
  25    28     50
  70    30     52
 115    28     50
 130    23     44
 139    23     40
