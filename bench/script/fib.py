import time

def fib(n):
    return n if n < 2 else fib(n - 1) + fib(n - 2)

def main():
    t = time.process_time()
    r = fib(27)
    print(r)
    print("cpu", time.process_time() - t)

main()
