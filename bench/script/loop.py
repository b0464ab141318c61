import time

def main():
    t = time.process_time()
    s = 0
    for i in range(1, 10000001):
        s += i % 7
    print(s)
    print("cpu", time.process_time() - t)

main()
