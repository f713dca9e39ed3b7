# Level 6, area 3: the shadow king's tall hall.
height 56
wobble 0.9
#  x  ceiling floor
   0   16     40
  10   10     44
  25    4     50
  70    2     52
 115    4     50
 130   10     44
 139   14     40
