local t = os.clock()
local s = ''
for i = 1, 100000 do s = string.format('%.2f', i * 1.5) end
print(s)
print("cpu", os.clock() - t)
