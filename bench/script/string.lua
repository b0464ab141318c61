local t = os.clock()
local parts = {}
for i = 1, 1000000 do parts[#parts + 1] = 'x' end
local s = table.concat(parts)
print(#s)
print("cpu", os.clock() - t)
