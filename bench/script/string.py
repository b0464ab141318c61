import time

def main():
    t = time.process_time()
    s = ''
    for i in range(1000000):
        s += 'x'
    print(len(s))
    print("cpu", time.process_time() - t)

main()
