import time

def main():
    t = time.process_time()
    s = ''
    for i in range(1, 100001):
        s = format(i * 1.5, ',.2f')
    print(s)
    print("cpu", time.process_time() - t)

main()
